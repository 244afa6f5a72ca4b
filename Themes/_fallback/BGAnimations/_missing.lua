-- Shown in place of a missing background or animation: nothing.
return nil
