#pragma once

#include <QString>
#include <exception>

// What the desk says when a read did not reach the library server, so that a failure never
// looks like "nothing found".
QString readFailureText(std::exception_ptr error);
