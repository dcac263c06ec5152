/*
 * Builds addresses on the maker's server from the build setting.
 */
#include "model/MakerServer.h"

#ifndef TELVANE_MAKER_SERVER
#error "TELVANE_MAKER_SERVER is set by the build"
#endif

String MakerServerBase() {
  String base = TELVANE_MAKER_SERVER;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

String MakerServerURL(std::string_view path) {
  String url = MakerServerBase();
  // The base has no closing slash, so one is added unless the path begins with its own.
  if (!path.empty() && path.front() != '/') url += '/';
  url += path;
  return url;
}
