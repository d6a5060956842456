// QuickJS's std and os modules. Their event loop prints what a timer or handler throws and carries on; here
// that report goes to the host, whose own kelv_host_uncaught overrides the weak one, and ends the process.
#define js_std_dump_error kelv_host_uncaught
#pragma weak kelv_host_uncaught
#include <quickjs-libc.c>
