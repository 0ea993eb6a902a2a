// JPEG pictures through libjpeg. The library reports errors by calling a handler that
// must not return; ours jumps back with longjmp. The jump only ever crosses the library's
// own frames and the small step functions below, none of which hold a C++ object with a
// destructor; everything with one lives in DecodeJPEG, which the jump never leaves.
// Warnings (such as data that ends early, which the library would quietly pad) count as
// errors: a damaged picture is refused rather than shown half grey.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs <cstdio> before it, which sorting would undo.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/base/Exception.h"
#include "platform/pixels/Decode.h"
#include "platform/pixels/DecodeLimits.h"

namespace {

struct TJpegState {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Errors;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  TPicture* Out;
};

TJpegState& StateOf(j_common_ptr Info) {
  // Info is the first member of the state, so the state begins where Info does.
  return *reinterpret_cast<TJpegState*>(Info);
}

[[noreturn]] void ErrorExit(j_common_ptr Info) {
  TJpegState& state = StateOf(Info);
  (*Info->err->format_message)(Info, state.Message);
  std::longjmp(state.Jump, 1);
}

void EmitMessage(j_common_ptr Info, int Level) {
  if (Level < 0) ErrorExit(Info);  // a warning: the data is damaged
}

void OutputMessage(j_common_ptr) {}  // nothing goes to standard error

// The steps of a decode, each run under the jump target of Guarded.
void Create(TJpegState& S) { jpeg_create_decompress(&S.Info); }

void ReadHeader(TJpegState& S) { jpeg_read_header(&S.Info, TRUE); }

void Start(TJpegState& S) {
  S.Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&S.Info);
}

void ReadRows(TJpegState& S) {
  const size_t lineBytes = static_cast<size_t>(S.Info.output_width) * 3;
  while (S.Info.output_scanline < S.Info.output_height) {
    JSAMPROW row = S.Out->RGB.data() + S.Info.output_scanline * lineBytes;
    jpeg_read_scanlines(&S.Info, &row, 1);
  }
  jpeg_finish_decompress(&S.Info);
}

bool Guarded(TJpegState& S, void (*Step)(TJpegState&)) {
  if (setjmp(S.Jump)) return false;
  Step(S);
  return true;
}

}  // namespace

TPicture DecodeJPEG(std::span<const uint8_t> Data) {
  TPicture picture;
  TJpegState s{};
  s.Out = &picture;
  s.Info.err = jpeg_std_error(&s.Errors);
  s.Errors.error_exit = ErrorExit;
  s.Errors.emit_message = EmitMessage;
  s.Errors.output_message = OutputMessage;
  // Safe also when the creation itself fails: the library then has no memory to free.
  struct TDestroy {
    jpeg_decompress_struct& Info;
    ~TDestroy() { jpeg_destroy_decompress(&Info); }
  } destroy{s.Info};

  const auto fail = [&](const std::string& What) { throw EPictureCollectionError("JPEG: " + What); };
  const auto run = [&](void (*Step)(TJpegState&)) {
    if (!Guarded(s, Step)) fail(s.Message);
  };
  run(Create);

  if (Data.empty()) fail("the data is empty");
  jpeg_mem_src(&s.Info, Data.data(), static_cast<unsigned long>(Data.size()));
  run(ReadHeader);
  if (s.Info.num_components != 3) {
    fail("the picture has " + std::to_string(s.Info.num_components) + " colour components instead of 3");
  }
  if (!PictureSizeAllowed(s.Info.image_width, s.Info.image_height)) {
    fail("unsupported picture size " + std::to_string(s.Info.image_width) + " x " +
         std::to_string(s.Info.image_height));
  }
  run(Start);
  if (s.Info.output_components != 3 || s.Info.output_width != s.Info.image_width ||
      s.Info.output_height != s.Info.image_height) {
    fail("the decoder produced a picture of another kind");
  }
  picture.Width = static_cast<int32_t>(s.Info.output_width);
  picture.Height = static_cast<int32_t>(s.Info.output_height);
  picture.RGB.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
  run(ReadRows);
  return picture;
}
