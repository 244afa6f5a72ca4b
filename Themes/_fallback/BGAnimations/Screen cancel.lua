-- Menu screens have no "cancel" layer unless a theme gives one.
return nil
