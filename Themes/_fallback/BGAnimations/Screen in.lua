-- Menu screens have no "in" layer unless a theme gives one.
return nil
