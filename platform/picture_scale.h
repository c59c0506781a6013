// Where the frame goes in a window of any size, and the sharp scaler that puts it there:
// the frame is thought of as enlarged by a whole multiple (nearest pixel, at least as
// large as the picture) and then smoothly shrunk to the picture's size, so edges stay
// crisp with at most one blended pixel between two frame pixels. Plain memory, 32-bit
// pixels; only the rectangles that changed are scaled, each exactly as in a whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_layer.h"
#include "platform/surface.h"

enum class ScaleMode
{
    Fit,     // the largest picture of the frame's shape that fits, sharp, letterboxed
    Integer, // the largest whole multiple that fits (at least 1), centred
    Stretch, // the whole window, sharp
};

// Parses "fit", "integer" or "stretch".
bool ParseScaleMode(const char* text, ScaleMode& mode);

struct Placement
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// Where a frame of frameW x frameH lands in a window of windowW x windowH pixels. A
// window smaller than the frame shrinks it, keeping its shape, in every mode.
Placement PlaceFrame(ScaleMode mode, int32_t frameW, int32_t frameH, int32_t windowW,
                     int32_t windowH);

// Turns a point of a window of pointsW x pointsH points, shown in pixelsW x pixelsH pixels
// (more of them on a high-density display), into the pixel of the frame of
// frameW x frameH placed at `placed`; false outside the picture.
bool WindowPointToFrame(int32_t& x, int32_t& y, int32_t pointsW, int32_t pointsH, int32_t pixelsW,
                        int32_t pixelsH, const Placement& placed, int32_t frameW, int32_t frameH);

// The ways the sharp scaler can run, each giving the same pixels: plain C++, SSE2 (part of
// every x86-64 CPU) and AVX2 (eight pixels a step, where the CPU has it).
enum class ScalerPath
{
    Plain,
    Sse2,
    Avx2,
};

// Whether this build and CPU can run `path`; the fastest that it can.
bool CanRunScalerPath(ScalerPath path);
ScalerPath FastestScalerPath();
const char* ScalerPathName(ScalerPath path);

// Scales a frame of frameW x frameH to a picture of pictureW x pictureH, each at least
// the frame's size.
class SharpScaler
{
public:
    // A path this CPU cannot run falls back to the fastest it can.
    SharpScaler(int32_t frameW, int32_t frameH, int32_t pictureW, int32_t pictureH,
                ScalerPath path = FastestScalerPath());
    ScalerPath Path() const { return path; }

    // The picture's pixels a changed rectangle of the frame changes.
    Rect PictureRect(const Rect& frameRect) const;
    // Writes the picture's pixels of `pictureRect` (within the picture) from the frame
    // (RGB565) as 0xFFRRGGBB, or 0xFFBBGGRR with `redLow`, into `to`, whose row y of the
    // picture starts at to + y * pitch (in pixels). With a `layer`, the frame's pixels
    // under its area are read from the layer instead, composed a row at a time as they
    // are scaled: the same picture as of the frame with the layer drawn in.
    void Scale(const Surface& frame, const Rect& pictureRect, uint32_t* to, int32_t pitch,
               bool redLow, const FrameLayer* layer = nullptr);

private:
    // Per picture column (row): the frame column (row) and the weight 0..255 of the next
    // one; 0 for a pixel wholly inside one frame pixel.
    struct Tap
    {
        int32_t from;
        int32_t weight;
    };
    static std::vector<Tap> Taps(int32_t frameSize, int32_t pictureSize);

    // A frame row as a span of picture columns reads it: up to three runs of RGB565
    // pixels side by side, each starting at frame column `at`.
    struct RowRuns
    {
        struct Run
        {
            const uint16_t* from;
            int32_t at, count;
        };
        Run run[3];
        int32_t n = 0;
        void Add(const uint16_t* from, int32_t at, int32_t count)
        {
            if (count > 0)
                run[n++] = Run{from, at, count};
        }
    };
    // The frame columns [first, last) that picture columns [left, right) read.
    void ColumnsRead(int32_t left, int32_t right, int32_t& first, int32_t& last) const;
    // The frame row `runs` widened and scaled across picture columns [left, right) into
    // `out`, and two such rows blended into a picture row.
    void StretchRow(const RowRuns& runs, int32_t left, int32_t right, uint32_t* wide, uint32_t* out,
                    bool redLow) const;
    void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t from,
                   int32_t to) const;
    // Frame row `row` as the picture columns [left, right) read it: the frame's own, or
    // with the layer's ring in its place (a row with a picture on it composed into
    // `composed`, indexed by frame column).
    RowRuns FrameRow(const Surface& frame, const FrameLayer* layer, int32_t row, int32_t left,
                     int32_t right);

    ScalerPath path;
    int32_t frameW, frameH;
    std::vector<Tap> columns, rows;
    // Per column the weights of its frame pixel and of the next, each in four 16-bit lanes.
    std::vector<uint64_t> pairWeights;
    // Per eight picture columns from a multiple of eight on, for the AVX2 path: the first
    // frame column they read, where each column's pair lies from there (within eight
    // pixels, or `fits` is false) and the weights in the order the 16-bit lanes hold them.
    struct Group
    {
        int32_t base = 0;
        int32_t from[8] = {};
        int32_t next[8] = {};
        int16_t weightLow[16] = {};  // columns 0, 1 | 4, 5, four channels each
        int16_t weightHigh[16] = {}; // columns 2, 3 | 6, 7
        bool fits = false;
    };
    std::vector<Group> groups;
    std::vector<int32_t> firstColumnOf, lastColumnOf, firstRowOf, lastRowOf;
    std::vector<uint32_t> widened[2];   // two frame rows widened
    std::vector<uint32_t> stretched[2]; // those rows scaled across the picture
    int32_t stretchedRow[2] = {-1, -1}; // which frame row each holds
    std::vector<uint16_t> composed;     // a frame row with the layer drawn in
    std::vector<uint8_t> covered;       // the layer's rows a picture lies on
};
