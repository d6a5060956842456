#pragma once

// Joins the camera to the decoder, and puts what it finds into the event ring.
namespace kelv::barcode {

// Null once the scanner is on; otherwise what went wrong, and nothing is held.
const char* startScanner();
// Waits for a scan that is under way. False when the scanner was not on.
bool stopScanner();

}  // namespace kelv::barcode
