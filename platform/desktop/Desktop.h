#pragma once
// The desktop layer in one include: application, windows, controls, drawing,
// menus, dialogs, timers, system services and the HTTP client.
#include "platform/desktop/Application.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Control.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/HTTPSocket.h"
#include "platform/desktop/Menu.h"
#include "platform/desktop/System.h"
#include "platform/desktop/Timer.h"
#include "platform/desktop/Window.h"
