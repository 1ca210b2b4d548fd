#pragma once

class DioException;

// True when a request ended without any answer from the server: refused, unreachable, timed out or
// dropped. Such a write may or may not have landed; an answered failure (4xx, 5xx, an unreadable
// body) is not one of these.
bool isNoAnswer(const DioException& error);
