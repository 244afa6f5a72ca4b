-- The ScreenSystemLayer background: empty.
return nil
