-- Menu screens have no "underlay" layer unless a theme gives one.
return nil
