// Modem control lines for pseudo-terminals, to try the serial port code
// without a serial port.  A pty has no DTR, RTS or CTS: its TIOCMGET,
// TIOCMBIS and TIOCMBIC fail with ENOTTY, and brennik refuses it as a port
// without modem lines.  With this ioctl in front of the C library's (linked
// into a test program, or preloaded: LD_PRELOAD=.../libbrk_pty_modem_lines.so)
// the slave side of every pty answers those three calls as a port with a
// JDM programmer (socket empty) would: DTR, its data line, comes back on CTS
// and DSR; break (TIOCSBRK, TIOCCBRK, which a pty takes without effect) is
// kept too.  A pty that has
// hung up still fails them with EIO, as an unplugged adapter does.  Every
// other call goes to the C library unchanged.
//
// The same library stands in for a ppdev parallel port (a file that
// stat() and fstat() report as one), and can keep the
// state of both where a test reads it after the process has ended
// (port_record.h).
#pragma once

extern "C" {

// Lines on (the default; BRK_PTY_MODEM_LINES=0 in the environment starts
// with them off) or off: then a pty is a tty without modem lines again.
void brk_pty_modem_lines(int on);
// Called before every ioctl of the process with its descriptor and request
// (nullptr: none).  It must be async-signal-safe when signal handlers make
// ioctls.
void brk_ioctl_hook(void (*hook)(int fd, unsigned long request));
// Every line call on a pty fails from now on with error (0: none again), as
// the calls of a USB adapter's driver that errs do while its tty stays open.
void brk_pty_line_call_error(int error);
// Makes the regular file at path a ppdev parallel port from now on, as
// BRK_PPDEV_STANDIN does from the start (nullptr: none).
void brk_ppdev_standin(const char* path);
}
