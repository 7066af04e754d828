#pragma once

// Every constant of the host interface. A header that needs few of them includes only their topic.

#include "host/constants_application.h"
#include "host/constants_buffer.h"
#include "host/constants_common.h"
#include "host/constants_digitizer.h"
#include "host/constants_feature.h"
#include "host/constants_object.h"
#include "host/constants_serialport.h"
#include "host/constants_system.h"
#include "host/constants_thread.h"
