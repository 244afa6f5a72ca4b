-- The ScreenPrompt background: empty.
return nil
