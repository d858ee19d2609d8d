"""Where things are in the station's window, at the size at which it opens. None of it depends on the font."""

from rig.waiting import wait_for

LIME, GREEN, VIOLET, WHITE = (217, 255, 63), (52, 211, 153), (199, 139, 255), (255, 255, 255)

TABS = ["Streams", "Club", "Courts", "Sponsors", "Cameras", "Stream Maps", "Settings"]
QUIT = 100, 788
REFRESH_STREAMS = (1130, 40), (1235, 40)  # its two ends
DIALOG = 500, 300, 780, 500
TOASTS = 840, 560, 1270, 810

PAGE_TOP = 220, 20, 700, 300
PAGE_SCROLL_BAR = 1273, 400
# In the last row of a long page, scrolled to its end.
LAST_CAMERA_PORT, LAST_MAPPING_CAMERA = (670, 712), (760, 711)
# Where the save button stands on the Cameras and the Stream Maps tab while the list above it is empty.
SAVE_UNDER_NO_ROWS = 1190, 150, 1250, 205
ADD_ROW = 1230, 41
FIRST_ROW = 400, 105
FIRST_MENU = 250, 126, 600, 160
FIRST_ROW_SECOND_PICK, SECOND_MENU = (930, 100), (780, 126, 1130, 160)
FIRST_CAMERA = 400, 138
CHOOSE_FIRST_LOGO, FIRST_SPONSOR = (340, 110), (600, 110)

# What stands under the address moves the save button, which is lime, over one or the other.
CLUB_NAME = 400, 133
SAVE_CLUB_UNDER_SUGGESTION = 250, 412, 300, 418
SAVE_CLUB_UNDER_COORDINATES = 250, 385, 300, 389

FIRST_TILE = 224, 76, 733, 540
BESIDE_FIRST_TILE = 800, 300, 880, 500
FIRST_PREVIEW = 250, 135, 700, 380
FIRST_TILE_BUTTONS = 238, 404, 719, 437  # once it shows a preview of 16:9
SAVE_CLIP, GO_LIVE = (250, 420), (390, 420)
WATCH_LINK, QR = (320, 455), (700, 486)


def tab_area(name):
    middle = 100 + 47 * TABS.index(name)
    return 16, middle - 12, 184, middle + 12


def wait_for_tab(window, name):
    """Waits until the tab is the selected one. Only the full list of tabs has them in these places."""
    window.wait_for_colour(LIME, tab_area(name), f"the tab {name}")


def open_tab(window, name):
    left, top, _, _ = tab_area(name)
    window.click((left + 80, top + 12))
    wait_for_tab(window, name)


def open_tab_with_rows(window, name):
    """Opens the tab of a list once the window has rows for it. A tab takes its rows from what the window last heard
    when it opens, which may be a tick behind what the test's own link has seen; opening it again reloads them."""

    def shows_rows():
        open_tab(window, name)
        return LIME not in window.screenshot(SAVE_UNDER_NO_ROWS).getdata()

    wait_for(shows_rows, f"the rows of the tab {name}", interval=0.25)
