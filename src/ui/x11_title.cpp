/*
 * Empties both title properties of a window directly over Qt's own xcb connection, bypassing the
 * toolkit's title handling. The two atoms that have no predefined value are looked up first, then
 * the properties are replaced and the requests flushed.
 */
#include "ui/x11_title.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace orvane::ui {
namespace {

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* c, const char* name) {
  return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t AtomOf(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  // Waits for the answer to this cookie; a null reply means the request failed and becomes
  // XCB_ATOM_NONE, which the caller tests.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);  // NOLINT: xcb allocates replies with malloc
  return atom;
}

}  // namespace

void ClearNativeTitle(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) {
    return;
  }
  xcb_connection_t* c = x11->connection();
  // winId() creates the native window if there is none yet.
  const auto id = static_cast<xcb_window_t>(window->winId());
  // Both questions go out before the first answer is awaited: one round trip to the server.
  const xcb_intern_atom_cookie_t name_cookie = AskAtom(c, "_NET_WM_NAME");
  const xcb_intern_atom_cookie_t utf8_cookie = AskAtom(c, "UTF8_STRING");
  const xcb_atom_t net_wm_name = AtomOf(c, name_cookie);
  const xcb_atom_t utf8 = AtomOf(c, utf8_cookie);
  if (net_wm_name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
    return;
  }
  // Replacing with zero elements of 8 bits leaves the property present but empty, so the null data
  // pointer is never read.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, net_wm_name, utf8, 8, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                      nullptr);
  // xcb only queues requests; without the flush the old title could stay until something else is
  // sent.
  xcb_flush(c);
}

}  // namespace orvane::ui
