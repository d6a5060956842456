// usage: picture-fuzz (--runs N | --seconds N) [SEED]
// Feeds the target damaged pictures of every form that the library knows. A seed always gives the same
// inputs.

#include <chrono>
#include <random>
#include <string>

#include "tests/imaging/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kelv::test {
namespace {

std::vector<Bytes> soundPictures() {
    std::vector<Bytes> all;
    for (const int channels : {1, 3, 4}) {
        const Picture picture = gradient(19, 13, channels);
        for (const uint32_t type : {KELV_PICTURE_JPEG, KELV_PICTURE_BMP, KELV_PICTURE_PNG})
            all.push_back(writePicture(picture, type));
        for (const bool progressive : {false, true}) all.push_back(writeJpeg(picture, progressive));
    }
    const Picture colour = gradient(19, 13);
    for (const PngForm form : {PngForm::sixteenBits, PngForm::interlaced, PngForm::palette})
        all.push_back(writePng(colour, form));
    // A photo of a good camera, and a picture one row larger than an image can hold.
    for (const Bytes& picture :
         {writeJpeg(colour), writeJpeg(colour, true), writePicture(colour, KELV_PICTURE_BMP),
          writePicture(colour, KELV_PICTURE_PNG)}) {
        for (const auto& [width, height] : {std::pair(8000u, 6000u), {16384u, 16385u}})
            all.push_back(claiming(picture, width, height));
    }
    return all;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    Bytes next() {
        Bytes input = any();
        const bool isPng = input[0] == 0x89;
        for (size_t changes = 1 + below(4); changes > 0; --changes) change(input);
        if (isPng && below(8)) mendPngChecksums(input);
        return {input.begin(), input.end()};  // with no spare capacity to hide an overrun
    }

private:
    size_t below(size_t limit) { return random_() % limit; }
    const Bytes& any() { return pictures_[below(pictures_.size())]; }

    void change(Bytes& input) {
        static constexpr uint8_t kEdges[] = {0, 1, 2, 3, 4, 6, 8, 16, 24, 32, 0x7f, 0x80, 0xc9, 0xfe, 0xff};
        // Most of what a reader trusts is in the headers.
        const size_t reach[] = {34, 200, input.size()};
        const size_t at = below(std::min(reach[below(3)], input.size()));
        const size_t length = std::min(1 + below(below(2) ? 4 : 64), input.size() - at);
        const auto place = input.begin() + at;
        switch (below(8)) {
            case 0:
                input.resize(at + 1);
                break;
            case 1:
                input.erase(place + 1, place + length);
                break;
            case 2: {
                const Bytes& other = any();
                const auto part = std::span(other).subspan(below(other.size() - length), length);
                input.insert(place, part.begin(), part.end());
                break;
            }
            case 3:
                std::fill_n(place, length, kEdges[below(sizeof kEdges)]);
                break;
            case 4:
            case 5:
                *place = kEdges[below(sizeof kEdges)];
                break;
            default:
                *place ^= 1 << below(8);
        }
    }

    std::mt19937 random_;
    const std::vector<Bytes> pictures_ = soundPictures();
};

}  // namespace
}  // namespace kelv::test

int main(int argc, char** argv) {
    const std::string unit = argc > 2 ? argv[1] : "";
    if (unit != "--runs" && unit != "--seconds") {
        std::puts("usage: picture-fuzz (--runs N | --seconds N) [SEED]");
        return 2;
    }
    const long limit = std::stol(argv[2]);
    kelv::test::Mutator mutator(argc > 3 ? std::stoul(argv[3]) : 1);

    // Silences the readers. A sanitizer writes to the descriptor, and is still heard.
    const kelv::File nowhere(std::fopen("/dev/null", "w"));
    FILE* const console = std::exchange(stderr, nowhere.get());

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long runs = 0;
    for (; (unit == "--runs" ? runs : (Clock::now() - start) / std::chrono::seconds(1)) < limit; ++runs) {
        const kelv::test::Bytes input = mutator.next();
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    stderr = console;
    std::printf("%ld inputs\n", runs);
}
