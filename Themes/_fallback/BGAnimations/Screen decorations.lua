-- Menu screens have no "decorations" layer unless a theme gives one.
return nil
