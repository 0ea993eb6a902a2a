#include "platform/sdl/web/PagePicture.h"

#include <emscripten.h>

#include "platform/pixels/Scaler.h"

namespace {

// The page's side lives on Module.snezhkiPicture. The JavaScript below is kept from the
// formatter, which would space it out as C++.
// clang-format off

// 1: WebGL on a graphics device, 2: a 2D canvas, 0: neither. A software rasteriser is asked on
// a canvas of its own first, as a canvas that has had one kind of context can have no other.
EM_JS(int, PagePictureWay, (), {
  try {
    var probe = document.createElement("canvas").getContext("webgl");
    if (probe) {
      var info = probe.getExtension("WEBGL_debug_renderer_info");
      var renderer = String(info ? probe.getParameter(info.UNMASKED_RENDERER_WEBGL) : probe.getParameter(probe.RENDERER));
      var lose = probe.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      var software = ["swiftshader", "llvmpipe", "softpipe", "software"].some(function (name) {
        return renderer.toLowerCase().indexOf(name) >= 0;
      });
      if (!software) return 1;
    }
  } catch (e) {}
  return 2;
});

// WebGL: a texture of Width x Height RGB565 pixels, drawn by one triangle over the whole
// canvas, each texel its nearest pixel (the canvas has the picture's own size; the browser does
// the smooth scaling to the page). Made again when the browser gives back a context it took
// away (a lost graphics device, a reset driver). 0 when no context can be had.
EM_JS(int, PagePictureOpenWebGL, (int Width, int Height), {
  var canvas = Module.canvas;
  var state = Module.snezhkiPicture;
  if (!state || state.canvas !== canvas) {
    var gl = null;
    try {
      gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false, stencil: false,
                                        premultipliedAlpha: false, preserveDrawingBuffer: false,
                                        powerPreference: "low-power" });
    } catch (e) {}
    if (!gl) return 0;
    state = Module.snezhkiPicture = { canvas: canvas, gl: gl, heap: null, at: 0, pixels: null };
    state.build = function () {
      var shader = function (type, text) {
        var made = gl.createShader(type);
        gl.shaderSource(made, text);
        gl.compileShader(made);
        return made;
      };
      var program = gl.createProgram();
      // The surface's first row at the top.
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
        "attribute vec2 p; varying highp vec2 t;" +
        "void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }"));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        "precision mediump float; uniform sampler2D s; varying highp vec2 t;" +
        "void main() { gl_FragColor = vec4(texture2D(s, t).rgb, 1.0); }"));
      gl.bindAttribLocation(program, 0, "p");
      gl.linkProgram(program);
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, state.width, state.height, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, null);
      gl.viewport(0, 0, state.width, state.height);
    };
    canvas.addEventListener("webglcontextlost", function (event) {
      event.preventDefault();  // so that the browser gives it back
    });
    canvas.addEventListener("webglcontextrestored", function () {
      state.build();
    });
  }
  var resized = state.width !== Width || state.height !== Height;
  state.width = Width;
  state.height = Height;
  if (state.gl.isContextLost()) return 1;
  if (resized) state.build();
  return 1;
});

EM_JS(int, PagePictureShowWebGL, (const uint16_t* Pixels, int Width, int Height), {
  var state = Module.snezhkiPicture;
  var gl = state.gl;
  if (gl.isContextLost()) return 0;
  // The same view of the program's memory from frame to frame, made anew only when the memory
  // has grown (a new buffer) or the picture lies elsewhere.
  if (state.heap !== HEAPU16.buffer || state.at !== Pixels) {
    state.pixels = HEAPU16.subarray(Pixels >> 1, (Pixels >> 1) + Width * Height);
    state.heap = HEAPU16.buffer;
    state.at = Pixels;
  }
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, Width, Height, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, state.pixels);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  return 1;
});

// The 2D canvas, opaque. 0 when it cannot be had.
EM_JS(int, PagePictureOpen2D, (), {
  var canvas = Module.canvas;
  var state = Module.snezhkiPicture;
  if (state && state.canvas === canvas) return 1;
  var context = null;
  try {
    context = canvas.getContext("2d", { alpha: false });
  } catch (e) {}
  if (!context) return 0;
  Module.snezhkiPicture = { canvas: canvas, context: context, heap: null, at: 0, image: null };
  return 1;
});

// RGBA holds Width x Height pixels of 4 bytes, the canvas's own order: the image over them is
// made once, and again only when the memory has grown or the buffer moved.
EM_JS(void, PagePictureShow2D, (const uint8_t* RGBA, int Width, int Height), {
  var state = Module.snezhkiPicture;
  if (state.heap !== HEAPU8.buffer || state.at !== RGBA || state.image.width !== Width || state.image.height !== Height) {
    state.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, RGBA, Width * Height * 4), Width, Height);
    state.heap = HEAPU8.buffer;
    state.at = RGBA;
  }
  state.context.putImageData(state.image, 0, 0);
});
// clang-format on

}  // namespace

bool TPagePicture::Open(int32_t Width, int32_t Height) {
  if (FWay == TWay::None) FWay = PagePictureWay() == 1 ? TWay::WebGL : TWay::Canvas2D;
  if (FWay == TWay::WebGL && !PagePictureOpenWebGL(Width, Height)) FWay = TWay::Canvas2D;
  if (FWay == TWay::Canvas2D) {
    if (!PagePictureOpen2D()) return false;
    FRGBA.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
  }
  return true;
}

bool TPagePicture::Show(const TSurface& Surface) {
  if (FWay == TWay::WebGL) {
    return PagePictureShowWebGL(reinterpret_cast<const uint16_t*>(Surface.Bits()), Surface.Width(),
                                Surface.Height()) != 0;
  }
  if (FWay != TWay::Canvas2D) return false;
  const size_t size = static_cast<size_t>(Surface.Width()) * static_cast<size_t>(Surface.Height()) * 4;
  if (FRGBA.size() != size) FRGBA.resize(size);
  ConvertRGB565ToRGBA8888(Surface.Bits(), Surface.Pitch(), FRGBA.data(), Surface.Width() * 4, Surface.Width(),
                          Surface.Height());
  PagePictureShow2D(FRGBA.data(), Surface.Width(), Surface.Height());
  return true;
}
