// The terminal size for the Windows build of xfert2: TIOCGWINSZ answered from the
// console's screen buffer. See posix_calls.cpp.
#ifndef XFERT2_WIN32_SYS_IOCTL_H
#define XFERT2_WIN32_SYS_IOCTL_H

struct winsize {
  unsigned short ws_row;
  unsigned short ws_col;
  unsigned short ws_xpixel;
  unsigned short ws_ypixel;
};

#define TIOCGWINSZ 0x5413ul

// Only TIOCGWINSZ: -1 for any other request, or when fd is not a console.
int ioctl(int fd, unsigned long request, ...);

#endif  // XFERT2_WIN32_SYS_IOCTL_H
