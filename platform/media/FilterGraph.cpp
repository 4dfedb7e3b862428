/*
 * Builds one libavfilter graph for decoded pictures or sound and moves frames through it.
 * buildVideo() and buildAudio() write the stream's properties as source arguments and put a fixed
 * conversion after the user's text; both end in build(), which links and configures the graph.
 * From then on frames go in with push() and results come out with pull(). Those two and
 * outputTimeBase() work on the stored filter contexts, so they need a build that succeeded.
 */
#include "platform/media/FilterGraph.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace media {

QString ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

FilterGraph::~FilterGraph() { clear(); }

// Freeing the graph also frees its filters, so both context pointers must go with it. FFmpeg nulls
// graph_, which makes a second call harmless.
void FilterGraph::clear() {
  avfilter_graph_free(&graph_);
  source_ = sink_ = nullptr;
}

// The old graph is dropped before the new one is tried: after a failure valid() is false. The
// members are set only once everything has worked.
bool FilterGraph::build(const char* sourceName, const QString& sourceArgs, const char* sinkName,
                        const QString& description, QString* error) {
  clear();
  AVFilterGraph* graph = avfilter_graph_alloc();
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  // From here a negative rc skips each later step, and the cleanup below runs on either path.
  int rc = graph && outputs && inputs ? 0 : AVERROR(ENOMEM);
  // Filters run on the decoder's thread already; their own slice threads would only compete.
  if (rc >= 0) graph->nb_threads = 1;
  if (rc >= 0)
    rc = avfilter_graph_create_filter(&source, avfilter_get_by_name(sourceName), "in",
                                      sourceArgs.toUtf8().constData(), nullptr, graph);
  if (rc >= 0)
    rc = avfilter_graph_create_filter(&sink, avfilter_get_by_name(sinkName), "out", nullptr,
                                      nullptr, graph);
  // The lists are named from the outside of the text: "outputs" holds the source's open output,
  // which feeds the text's first input, and "inputs" the sink's open input. The names are
  // duplicated because avfilter_inout_free() frees them.
  if (rc >= 0) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    rc = avfilter_graph_parse_ptr(graph, description.toUtf8().constData(), &inputs, &outputs,
                                  nullptr);
  }
  if (rc >= 0) rc = avfilter_graph_config(graph, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (rc < 0) {
    if (error) *error = QStringLiteral("Filter \"%1\": %2").arg(description, ffmpegError(rc));
    avfilter_graph_free(&graph);
    return false;
  }
  graph_ = graph;
  source_ = source;
  sink_ = sink;
  return true;
}

// Without user text there must be no leading comma; " hflip " with "format=bgra" gives
// "hflip,format=bgra".
static QString chain(const QString& user, const QString& conversion) {
  return user.trimmed().isEmpty() ? conversion : user.trimmed() + u',' + conversion;
}

bool FilterGraph::buildVideo(const VideoInput& in, const QString& userFilter, QString* error) {
  // FFmpeg writes an unknown pixel aspect as 0/1; it is taken as square.
  const AVRational aspect = in.aspect.num > 0 ? in.aspect : AVRational{1, 1};
  QString args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                     .arg(in.width).arg(in.height).arg(in.pixelFormat)
                     .arg(in.timeBase.num).arg(in.timeBase.den).arg(aspect.num).arg(aspect.den);
  if (in.frameRate.num > 0 && in.frameRate.den > 0)
    args += QStringLiteral(":frame_rate=%1/%2").arg(in.frameRate.num).arg(in.frameRate.den);
  // A clip filmed on its side carries the turn in its metadata; it comes first, so the user's
  // filters and every picture taken from the player see the upright frame.
  const QString turn = in.rotation == 90    ? QStringLiteral("transpose=clock")
                       : in.rotation == 180 ? QStringLiteral("hflip,vflip")
                       : in.rotation == 270 ? QStringLiteral("transpose=cclock")
                                            : QString();
  const QString user = userFilter.trimmed();
  // For rotation 90 and the text "scale=320:-2" the whole chain becomes
  // "transpose=clock,scale=320:-2,format=bgra".
  const QString filters = turn.isEmpty() ? user : (user.isEmpty() ? turn : turn + u',' + user);
  return build("buffer", args, "buffersink", chain(filters, QStringLiteral("format=bgra")), error);
}

bool FilterGraph::buildAudio(const AudioInput& in, const QString& userFilter, QString* error) {
  AVChannelLayout layout{};
  // The source needs a named layout. With only a channel count the usual one for that count is
  // taken, and stereo when even the count is missing.
  if (in.layout.order == AV_CHANNEL_ORDER_UNSPEC || in.layout.nb_channels == 0)
    av_channel_layout_default(&layout, in.layout.nb_channels > 0 ? in.layout.nb_channels : 2);
  else
    av_channel_layout_copy(&layout, &in.layout);
  char layoutText[128] = {};
  av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
  av_channel_layout_uninit(&layout);
  const char* format = av_get_sample_fmt_name(AVSampleFormat(in.sampleFormat));
  const QString args = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                           .arg(in.timeBase.num).arg(in.timeBase.den).arg(in.rate)
                           .arg(QString::fromUtf8(format ? format : "fltp"))
                           .arg(QString::fromUtf8(layoutText));
  // "flt" is the interleaved float format. An output channel count other than 1 asks for stereo.
  const QString conversion =
      QStringLiteral("aformat=sample_fmts=flt:sample_rates=%1:channel_layouts=%2")
          .arg(in.outRate).arg(in.outChannels == 1 ? "mono" : "stereo");
  return build("abuffer", args, "abuffersink", chain(userFilter, conversion), error);
}

// The graph takes its own reference, so the caller still owns the frame and has to release it.
int FilterGraph::push(AVFrame* frame) {
  return av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int FilterGraph::pull(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame); }

// Filters may change the time base, so timestamps of pulled frames count in this one, not in the
// input's.
AVRational FilterGraph::outputTimeBase() const { return av_buffersink_get_time_base(sink_); }

}  // namespace media
