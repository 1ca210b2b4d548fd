#pragma once

#include <QString>
#include <exception>

// What the desk says when a library read failed, so that a failure never looks like "nothing
// found": whether the server was not reached, answered with an error, or gave no usable answer,
// followed by the reason the failure handling gives.
QString readFailureText(std::exception_ptr error);
