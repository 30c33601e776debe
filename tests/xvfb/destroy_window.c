/* Destroys a window of another client on the display, as a crashing
 * compositor takes away a rootless X server's windows: that client's next
 * request on the window (a flip's image put) is refused with an X error.
 * Usage: destroy_window WINDOW_ID */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: destroy_window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "destroy_window: cannot open the display\n");
        return 1;
    }
    XDestroyWindow(display, (Window)strtoul(argv[1], NULL, 0));
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
