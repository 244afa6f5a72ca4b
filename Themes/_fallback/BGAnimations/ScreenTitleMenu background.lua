-- The ScreenTitleMenu background: empty.
return nil
