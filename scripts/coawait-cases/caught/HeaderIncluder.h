#pragma once

#include "HeaderAwaits.h"
