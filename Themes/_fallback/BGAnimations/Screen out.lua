-- Menu screens have no "out" layer unless a theme gives one.
return nil
