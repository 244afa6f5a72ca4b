-- Short names for the logical screen size, re-run whenever the display area changes.
SCREEN_CENTER_X = SCREEN_WIDTH and SCREEN_WIDTH / 2 or 0
SCREEN_CENTER_Y = SCREEN_HEIGHT and SCREEN_HEIGHT / 2 or 0
