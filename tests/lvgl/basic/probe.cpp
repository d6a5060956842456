// ui-probe.so: reads pictures with the reference libraries, and calls what ui.so exports to C.

#include <dlfcn.h>
#include <kelv/owners.h>
#include <malloc.h>
#include <png.h>

#include <vector>

// clang-format off
#include <jpeglib.h>  // needs <cstdio>
// clang-format on

#include "script/functions_module.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace kelv::script;

Value newPicture(JSContext* ctx, int width, int height, const std::vector<uint8_t>& rgb) {
    Value picture = Value::object(ctx);
    picture.set("width", width).set("height", height);
    // The script gets its own copy, so the vector may go once this returns.
    picture.set("rgb", Value(ctx, JS_NewArrayBufferCopy(ctx, rgb.data(), rgb.size())));
    return picture;
}

std::optional<Value> readPng(const Args& args) {
    png_image image{};
    // libpng checks the version before it reads anything. The format must be set between the two
    // calls, since the buffer size follows from it: three bytes a pixel.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, args.text(0).data())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // Without a background, libpng blends transparent pixels onto the buffer, which is zeroed and
    // so acts as black.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    return newPicture(args.context(), image.width, image.height, rgb);
}

// A damaged file ends the process.
Value readJpeg(const Args& args) {
    const kelv::File file(std::fopen(args.text(0).data(), "rb"));
    jpeg_error_mgr errors;
    jpeg_decompress_struct jpeg;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file.get());
    jpeg_read_header(&jpeg, TRUE);
    jpeg_start_decompress(&jpeg);
    std::vector<uint8_t> rgb(jpeg.output_width * jpeg.output_height * 3);
    // Each read advances output_scanline by the one row it delivers, and the pointer moves along
    // by the same row.
    for (JSAMPROW row = rgb.data(); jpeg.output_scanline < jpeg.output_height; row += jpeg.output_width * 3) {
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    Value picture = newPicture(args.context(), jpeg.output_width, jpeg.output_height, rgb);
    jpeg_destroy_decompress(&jpeg);
    return picture;
}

// The bytes that the process has allocated and not freed.
double heapInUse() {
#ifdef __SANITIZE_ADDRESS__
    return double(__sanitizer_get_current_allocated_bytes());
#else
    // Counts the bytes in use in malloc's arenas, so a caller can compare two readings.
    return double(mallinfo2().uordblks);
#endif
}

template <class Result>
Result callUi(const Args& args) {
    // RTLD_NOLOAD finds the library only if it is already loaded, so the call reaches the running
    // instance and its state. Closing the handle merely drops the extra reference.
    const kelv::Owned<void, dlclose> ui(dlopen(args.text(0).data(), RTLD_NOW | RTLD_NOLOAD));
    // The symbol must take no arguments and return Result, as nothing here can check its type.
    return reinterpret_cast<Result (*)()>(dlsym(ui.get(), args.text(1).data()))();
}

constexpr JSCFunctionListEntry kExports[] = {
    method<readPng>("readPng", 1),        method<readJpeg>("readJpeg", 1),
    method<callUi<int>>("callForInt", 2), method<callUi<void>>("callForNothing", 2),
    method<heapInUse>("heapInUse", 0),
};

}  // namespace

KELV_FUNCTIONS_MODULE(kExports)
