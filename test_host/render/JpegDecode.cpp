// JPEG through libjpeg-turbo. Its errors end in a longjmp, so the calls into
// it happen in functions whose frames hold nothing with a destructor. Damaged
// data, which libjpeg only warns about and fills with grey, is refused too.
#include "Decoders.h"

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <new>
#include <vector>

namespace corvane_render {
namespace {

// Progressive files normally hold around ten scans; thousands of them are a
// way to spend minutes of CPU on a small file.
constexpr int kMostScans = 256;

struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false; // the data ended before the picture did
    bool created = false;

    ~Decoder() {
        if (created) jpeg_destroy_decompress(&info);
    }

    static Decoder &Of(j_common_ptr c) { return *static_cast<Decoder *>(c->client_data); }
    static void Fail(j_common_ptr c) {
        Decoder &self = Of(c);
        self.truncated = c->err->msg_code == JWRN_JPEG_EOF;
        c->err->format_message(c, self.message);
        std::longjmp(self.jump, 1);
    }
    // Level -1 is corrupt data; higher levels are trace messages.
    static void OnMessage(j_common_ptr c, int level) {
        if (level < 0) Fail(c);
    }
    static void OnProgress(j_common_ptr c) {
        auto *d = reinterpret_cast<j_decompress_ptr>(c);
        if (d->input_scan_number > kMostScans) {
            std::snprintf(Of(c).message, sizeof Of(c).message, "more than %d scans", kMostScans);
            std::longjmp(Of(c).jump, 1);
        }
    }
};

bool ReadHeader(Decoder &d, FILE *file) {
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = Decoder::Fail;
    d.errors.emit_message = Decoder::OnMessage;
    if (setjmp(d.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.client_data = &d;
    d.progress.progress_monitor = Decoder::OnProgress;
    d.info.progress = &d.progress;
    jpeg_stdio_src(&d.info, file);
    jpeg_read_header(&d.info, TRUE);
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE: d.info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: d.info.out_color_space = JCS_CMYK; break;
    default: d.info.out_color_space = JCS_RGB; break;
    }
    return true;
}

bool Start(Decoder &d) {
    if (setjmp(d.jump)) return false;
    jpeg_start_decompress(&d.info);
    return true;
}

bool ReadRow(Decoder &d, JSAMPROW row) {
    if (setjmp(d.jump)) return false;
    return jpeg_read_scanlines(&d.info, &row, 1) == 1;
}

// Adobe's CMYK files (the ones with its marker, nearly all) store the inks inverted.
uint16_t FromInk(unsigned ink, unsigned black, bool inverted) {
    if (!inverted) ink = 255 - ink, black = 255 - black;
    return uint16_t((ink * black + 127) / 255);
}

} // namespace

Image DecodeJpeg(FILE *file, const PictureLimits &limits, bool header_only) {
    Decoder d;
    if (!ReadHeader(d, file)) throw DecodeError(d.message, d.truncated);
    if (const std::string problem = SizeProblem(d.info.image_width, d.info.image_height, limits);
        !problem.empty())
        throw TooLarge(problem);
    if (header_only) {
        Image header;
        header.width = int(d.info.image_width), header.height = int(d.info.image_height);
        return header;
    }
    if (!Start(d)) throw DecodeError(d.message, d.truncated);
    const int channels = d.info.output_components;
    if (channels != 1 && channels != 3 && channels != 4) throw DecodeError("unexpected colour layout");

    Image image = BlankImage(int(d.info.output_width), int(d.info.output_height), 8);
    std::vector<JSAMPLE> row(size_t(image.width) * size_t(channels));
    const bool inverted = d.info.saw_Adobe_marker;
    for (int y = 0; y < image.height; ++y) {
        if (!ReadRow(d, row.data()))
            throw DecodeError(d.message[0] ? d.message : "the data ends early", d.truncated || !d.message[0]);
        for (int x = 0; x < image.width; ++x) {
            const JSAMPLE *s = row.data() + size_t(x) * size_t(channels);
            uint16_t *p = image.At(x, y);
            if (channels == 1) {
                p[0] = p[1] = p[2] = s[0];
            } else if (channels == 3) {
                p[0] = s[0], p[1] = s[1], p[2] = s[2];
            } else {
                for (int c = 0; c < 3; ++c) p[c] = FromInk(s[c], s[3], inverted);
            }
            p[3] = 255;
        }
    }
    return image;
}

} // namespace corvane_render
