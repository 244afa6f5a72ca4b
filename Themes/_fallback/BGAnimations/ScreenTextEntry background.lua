-- The ScreenTextEntry background: empty.
return nil
