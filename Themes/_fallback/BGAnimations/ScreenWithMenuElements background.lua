-- The ScreenWithMenuElements background: empty.
return nil
