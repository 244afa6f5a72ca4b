-- The ScreenInitialScreenIsInvalid background: empty.
return nil
