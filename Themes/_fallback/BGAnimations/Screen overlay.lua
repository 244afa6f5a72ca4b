-- Menu screens have no "overlay" layer unless a theme gives one.
return nil
