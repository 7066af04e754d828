#pragma once

// Everything that is needed to work with the nodes of a node map. The factory, the selector set and the firmware
// updater have headers of their own; those under engine/, nodes/ and formats/ are private to the engine.

#include "genapi/callbacks.h"
#include "genapi/cnodemapref.h"
#include "genapi/cpointer.h"
#include "genapi/exceptions.h"
