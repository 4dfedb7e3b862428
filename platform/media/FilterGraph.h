#pragma once
#include <QString>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/rational.h>
}

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

namespace media {

struct VideoInput {
  int width = 64;
  int height = 64;
  int pixelFormat = 0;  // AVPixelFormat
  AVRational timeBase{1, 25};
  AVRational aspect{1, 1};
  AVRational frameRate{25, 1};
  int rotation = 0;  // how far the picture must be turned clockwise to show upright: 0, 90, 180, 270
};

struct AudioInput {
  int rate = 48000;
  int sampleFormat = 0;  // AVSampleFormat
  AVChannelLayout layout{};
  AVRational timeBase{1, 48000};
  int outRate = 48000;
  int outChannels = 2;
};

// One filter graph: the source, the user's filter text, our conversion to what the consumer
// takes (bgra pictures, or interleaved floats in the device's rate and channels), and the sink.
class FilterGraph {
 public:
  FilterGraph() = default;
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  bool buildVideo(const VideoInput& in, const QString& userFilter, QString* error);
  bool buildAudio(const AudioInput& in, const QString& userFilter, QString* error);
  bool valid() const { return graph_ != nullptr; }
  void clear();

  // A null frame ends the input (the graph then gives what it still holds).
  int push(AVFrame* frame);
  // 0 with a frame, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF at the end.
  int pull(AVFrame* frame);
  AVRational outputTimeBase() const;

 private:
  bool build(const char* sourceName, const QString& sourceArgs, const char* sinkName,
             const QString& description, QString* error);

  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
};

QString ffmpegError(int code);

}  // namespace media
