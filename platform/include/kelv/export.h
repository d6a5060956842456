#pragma once

// Marks a C name that a deliverable exports. Everything else in it is hidden.
#define KELV_EXPORT __attribute__((visibility("default")))
