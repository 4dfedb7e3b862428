/*
 * Opens a media source through FFmpeg and plays it with one demux thread and a decoder thread for
 * each stream in use. Packets go from demuxLoop through packets_ to decodeLoop; sendToGraph then
 * filters the frames, and deliver puts pictures into frames_ and sound into ring_. The stream and
 * codec pointers are settled before start and read without a lock afterwards, while atomics carry
 * the epoch, seek and abort state and mutex_ covers the filter texts and the error. A seek reaches
 * the decoders as a flush marker in the queues, a filter change as a new epoch number they notice
 * at their next packet.
 */
#include "platform/media/Session.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include "platform/media/AudioOutput.h"
#include "platform/media/SourceOptions.h"

namespace media {

namespace {

long long steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Stands for "no drop point" in Stretch::dropBefore; no real timestamp can equal it.
constexpr double kNone = -std::numeric_limits<double>::infinity();

// Pictures leave the filter graph as bgra; the image shares the frame's buffer instead of copying
// it, and frees the frame when the last copy of the image goes.
QImage wrapFrame(const AVFrame* filtered) {
  AVFrame* ref = av_frame_clone(filtered);
  if (!ref) return {};
  // The row length comes from linesize because FFmpeg may pad rows beyond width * 4 bytes.
  return QImage(
      ref->data[0], ref->width, ref->height, ref->linesize[0], QImage::Format_RGB32,
      [](void* p) {
        auto* f = static_cast<AVFrame*>(p);
        av_frame_free(&f);
      },
      ref);
}

// The clockwise turn a stream's display matrix asks for, rounded to a quarter (as the ffmpeg
// command does; other angles are left alone).
int rotationOf(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg reports the turn counterclockwise, hence the minus sign. A matrix that cannot be
  // inverted gives NaN, which counts as no turn.
  double theta = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(theta)) return 0;
  // Brings the angle into the range from -0.9 up to 359.1, so that one just short of a full turn
  // lands near 0. For example, -90 becomes 270, and 359.5 becomes -0.5, which matches no quarter
  // and returns 0.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  for (int quarter : {90, 180, 270})
    if (std::fabs(theta - quarter) < 1) return quarter;
  return 0;
}

// The part of an audio frame from `skip` samples on, for a seek that lands inside it.
AVFrame* audioTail(const AVFrame* f, int skip, AVRational timeBase) {
  AVFrame* t = av_frame_alloc();
  if (!t) return nullptr;
  t->format = f->format;
  t->sample_rate = f->sample_rate;
  t->nb_samples = f->nb_samples - skip;
  if (av_channel_layout_copy(&t->ch_layout, &f->ch_layout) < 0 || av_frame_get_buffer(t, 0) < 0) {
    av_frame_free(&t);
    return nullptr;
  }
  // Copies the old timestamps, so it has to come before the shift below.
  av_frame_copy_props(t, f);
  av_samples_copy(t->extended_data, f->extended_data, 0, skip, t->nb_samples,
                  f->ch_layout.nb_channels, AVSampleFormat(f->format));
  // The timestamps move forward by the samples cut off: 480 samples at 48000 Hz are 10 ticks in a
  // 1/1000 time base.
  const int64_t shift = av_rescale_q(skip, AVRational{1, f->sample_rate}, timeBase);
  if (t->pts != AV_NOPTS_VALUE) t->pts += shift;
  if (t->best_effort_timestamp != AV_NOPTS_VALUE) t->best_effort_timestamp += shift;
  return t;
}

}  // namespace

// Lives on the decoder thread's stack, so it needs no lock. firstOut, firstSource and playOffset
// are set by deliver from the first filtered piece and tie the graph's output clock to source time
// and play time.
struct Session::Stretch {
  int epoch = -1;
  FilterGraph graph;
  int width = 0, height = 0, format = -1, rate = 0;
  double dropBefore = kNone;
  bool first = true;
  double firstOut = 0.0;
  double firstSource = 0.0;
  double playOffset = 0.0;

  // Forgetting the size, rate and format along with the graph makes the next frame build a new
  // one, with the filter text of that moment. The three offsets may keep old values, because
  // `first` makes deliver write them again.
  void restart(int newEpoch, double drop) {
    graph.clear();
    epoch = newEpoch;
    width = height = rate = 0;
    format = -1;
    dropBefore = drop;
    first = true;
  }
};

std::unique_ptr<Session> Session::open(const SessionConfig& config, QString* error) {
  std::unique_ptr<Session> s(new Session);
  s->readTimeoutMs_ = config.readTimeoutMs;
  s->videoFilter_ = config.videoFilter;
  s->audioFilter_ = config.audioFilter;
  // On failure the half-built session is destroyed here; the destructor copes with threads that
  // never ran and codecs that were never opened.
  if (!s->openInput(config, error)) return nullptr;
  return s;
}

// FFmpeg polls this while it blocks on input, and a nonzero result makes the blocked call give up.
// It runs on whichever thread made that call, so it reads nothing but atomics and the fixed
// timeout.
int Session::interruptCallback(void* opaque) {
  auto* s = static_cast<Session*>(opaque);
  if (s->abort_.load()) return 1;
  // Loaded once: with a second load, a disarm in between could turn the deadline into 0 and look
  // like a timeout.
  const long long deadline = s->deadline_.load();
  return deadline != 0 && steadyMs() > deadline ? 1 : 0;
}

// The deadline is a fixed moment for the whole call and does not move when data arrives. With
// 15000 ms, a call armed at 1000 is interrupted after 16000.
void Session::armDeadline() { deadline_.store(steadyMs() + readTimeoutMs_); }

bool Session::openInput(const SessionConfig& config, QString* error) {
  const AVInputFormat* forced = nullptr;
  QByteArray url;
  AVDictionary* options = nullptr;
  if (config.cdAudio) {
    // The drive or image is the program's setting, never a file's content, and libcdio reads
    // it directly: no protocol is involved.
    static std::once_flag registered;
    // Device inputs such as libcdio cannot be found by name until they are registered, and once
    // per process is enough.
    std::call_once(registered, [] { avdevice_register_all(); });
    forced = av_find_input_format("libcdio");
    if (!forced) {
      *error = QStringLiteral("This system's FFmpeg cannot read audio CDs (no libcdio input)");
      return false;
    }
    if (config.source.trimmed().isEmpty()) {
      *error = QStringLiteral("No CD drive given");
      return false;
    }
    url = config.source.toUtf8();
  } else {
    const SourcePlan plan = planSource(config.source, config.options);
    if (!plan.error.isEmpty()) {
      *error = plan.error;
      return false;
    }
    for (const auto& [key, value] : plan.options)
      av_dict_set(&options, key.toUtf8().constData(), value.toUtf8().constData(), 0);
    // Set after the user's pairs, so it replaces an entry of the same name.
    av_dict_set(&options, "protocol_whitelist", plan.protocolWhitelist.toUtf8().constData(), 0);
    // FFmpeg takes this option in microseconds: 15000 ms becomes 15000000. A value from the option
    // text is kept.
    if (plan.remote && !av_dict_get(options, "rw_timeout", nullptr, 0))
      av_dict_set_int(&options, "rw_timeout", int64_t(readTimeoutMs_) * 1000, 0);
    url = plan.url.toUtf8();
  }
  // Allocated by hand so that the interrupt callback is in place before the open can block.
  format_ = avformat_alloc_context();
  format_->interrupt_callback.callback = &Session::interruptCallback;
  format_->interrupt_callback.opaque = this;
  armDeadline();
  // A failed open frees the context and sets format_ to null, so the destructor has nothing left
  // to close. One deadline covers both this call and the stream probing.
  int rc = avformat_open_input(&format_, url.constData(), forced, &options);
  av_dict_free(&options);
  if (rc >= 0) rc = avformat_find_stream_info(format_, nullptr);
  disarmDeadline();
  if (rc < 0) {
    *error = QStringLiteral("Cannot open \"%1\": %2").arg(config.source, ffmpegError(rc));
    return false;
  }

  // Subtracted from timestamps later on, so source time starts at 0: with a start of 1.4 s, a
  // packet stamped 5.4 s is at 4.0 s.
  startTime_ = format_->start_time != AV_NOPTS_VALUE ? double(format_->start_time) / AV_TIME_BASE : 0;
  // NaN marks an unknown length, as with a live stream; the isfinite tests below then turn seeking
  // off.
  duration_ = format_->duration != AV_NOPTS_VALUE && format_->duration > 0
                  ? double(format_->duration) / AV_TIME_BASE
                  : std::numeric_limits<double>::quiet_NaN();
  seekable_ = format_->pb && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL) && std::isfinite(duration_);
  for (unsigned i = 0; i < format_->nb_chapters; ++i) {
    const AVChapter* c = format_->chapters[i];
    chapters_.push_back(double(c->start) * av_q2d(c->time_base) - startTime_);
  }
  if (config.cdAudio) {
    // The disc device seeks by sector, but it never says where the disc ends: past the last
    // sector it reads on and on, so reading stops at the last track's end.
    seekable_ = std::isfinite(duration_);
    if (format_->nb_chapters > 0) {
      const AVChapter* last = format_->chapters[format_->nb_chapters - 1];
      readLimit_ = double(last->end) * av_q2d(last->time_base) - startTime_;
    } else if (std::isfinite(duration_)) {
      readLimit_ = duration_;
    }
  }

  int vi = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // A song's cover picture is a "video" stream of one frame; it is not a video.
  if (vi >= 0 && (format_->streams[vi]->disposition & AV_DISPOSITION_ATTACHED_PIC)) vi = -1;
  // Passing vi prefers sound that belongs to the same program as the picture. After a cover
  // picture vi is -1 and no relation is asked for.
  const int ai = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, vi, nullptr, 0);
  // If the decoder cannot be opened, video_.stream stays null and the source goes on as sound
  // alone.
  if (vi >= 0 && openDecoder(video_, vi, config.decoderThreads)) {
    // 25/1 gives 0.04 s. Without a usable rate the default stays, which sendToGraph needs for its
    // half-frame tolerance.
    const AVRational rate = av_guess_frame_rate(format_, video_.stream, nullptr);
    if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
  }
  if (ai >= 0) openDecoder(audio_, ai, 1);
  if (!hasVideo() && !hasAudio()) {
    *error = QStringLiteral("Cannot open \"%1\": no video or audio that can be played").arg(config.source);
    return false;
  }
  // Only a source that opened takes the output: the one playing keeps its sound until then.
  if (hasAudio()) claimAudioOutput(config.audio);
  // Has to follow claimAudioOutput, which may give up the audio stream; that stream is then
  // discarded like the other unused ones, and the demuxer stops returning its packets.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    AVStream* st = format_->streams[i];
    if (st != video_.stream && st != audio_.stream) st->discard = AVDISCARD_ALL;
  }
  return true;
}

void Session::claimAudioOutput(AudioOutput* output) {
  // More than two channels are asked for as stereo; the filter graph is told the resulting count
  // through audioInput.
  const int channels = std::min(audio_.codec->ch_layout.nb_channels, 2);
  QString why;
  if (output) audioStream_ = output->open(audio_.codec->sample_rate, channels, &ring_, &why);
  if (audioStream_) {
    // The device may settle on another rate or channel count than asked, so the graph is built for
    // what it reports.
    outRate_ = audioStream_->rate();
    outChannels_ = audioStream_->channels();
    return;
  }
  audioNote_ = QStringLiteral("Playing without sound: %1").arg(why.isEmpty() ? QStringLiteral("no audio output") : why);
  if (hasVideo()) {
    // Without an output the picture plays on the monotonic clock; the sound is not decoded.
    avcodec_free_context(&audio_.codec);
    // A null stream makes hasAudio false, so start creates no audio thread and demuxLoop queues no
    // sound.
    audio_.stream = nullptr;
  } else {
    // A song without an output still has to move on; the player drains it on its clock.
    outRate_ = audio_.codec->sample_rate > 0 ? audio_.codec->sample_rate : 48000;
    outChannels_ = channels > 0 ? channels : 2;
    ring_.setFormat(outRate_, outChannels_);
  }
}

// Fills `d` after everything has succeeded, so a non-null stream always comes with an open codec.
// On failure `d` is untouched and the context is freed here.
bool Session::openDecoder(Decoder& d, int index, int threads) {
  AVStream* st = format_->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  ctx->pkt_timebase = st->time_base;
  ctx->thread_count = threads;
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  d.stream = st;
  d.codec = ctx;
  return true;
}

// Order matters. abort_ comes first so a blocked read returns through interruptCallback, then the
// queues are stopped to release waiting threads, and after the joins nothing else uses the codecs
// or the input, so they can be freed.
Session::~Session() {
  abort_.store(true);
  packets_.stop();
  frames_.stop();
  ring_.stop();
  for (std::thread* t : {&demuxThread_, &video_.thread, &audio_.thread})
    if (t->joinable()) t->join();
  audioStream_.reset();  // stops the device before the ring it reads goes
  packets_.clear();
  avcodec_free_context(&video_.codec);
  avcodec_free_context(&audio_.codec);
  avformat_close_input(&format_);
}

// The numbers are stored before the threads exist, because demuxLoop takes its first serial from
// latestSeek_. No flush is queued for the first stretch, so its decoders drop nothing.
void Session::start(int epoch) {
  frames_.reset(epoch);
  ring_.reset(epoch, 0.0);
  origin_.store(0.0);
  latestSeek_.store(epoch);
  epoch_.store(epoch);
  demuxThread_ = std::thread(&Session::demuxLoop, this);
  if (hasVideo()) video_.thread = std::thread(&Session::decodeLoop, this, PacketQueues::Video);
  if (hasAudio()) audio_.thread = std::thread(&Session::decodeLoop, this, PacketQueues::Audio);
}

// origin_ is stored before epoch_, so a decoder that sees the new number also finds its origin.
// Without `seek`, latestSeek_ stays behind on purpose: after a seek numbered 5 and a filter change
// numbered 6, queued packets with serial 5 are still decoded, and their frames carry 6.
void Session::beginEpoch(int epoch, double origin, bool seek) {
  origin_.store(origin);
  if (seek) latestSeek_.store(epoch);
  epoch_.store(epoch);
  if (seek) packets_.requestSeek(origin, epoch);
  else packets_.wake();
}

// A running graph keeps its old text; the decoders read these when they next build one. Call this
// before beginEpoch so that the new stretch picks them up.
void Session::setFilters(const QString& video, const QString& audio) {
  std::lock_guard lock(mutex_);
  videoFilter_ = video;
  audioFilter_ = audio;
}

QString Session::takeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, QString());
}

// Holds one message: a later error replaces one that has not been taken yet.
void Session::reportError(const QString& text) {
  std::lock_guard lock(mutex_);
  error_ = text;
}

// For example, 126000 ticks of 1/90000 s are 1.4 s; with startTime_ at 0.4 the result is 1.0.
double Session::toSeconds(long long ts, const AVStream* stream) const {
  return double(ts) * av_q2d(stream->time_base) - startTime_;
}

// A decoded frame is described as it really is. With null, the container's parameters are used,
// which lets a filter be checked before anything is decoded.
VideoInput Session::videoInput(const AVFrame* frame) const {
  VideoInput in;
  const AVCodecParameters* par = video_.stream->codecpar;
  in.width = frame ? frame->width : par->width;
  in.height = frame ? frame->height : par->height;
  in.pixelFormat = frame ? frame->format : (par->format >= 0 ? par->format : AV_PIX_FMT_YUV420P);
  in.timeBase = video_.stream->time_base;
  in.aspect = frame ? frame->sample_aspect_ratio : par->sample_aspect_ratio;
  in.frameRate = av_guess_frame_rate(format_, video_.stream, nullptr);
  in.rotation = rotationOf(video_.stream);
  return in;
}

AudioInput Session::audioInput(const AVFrame* frame) const {
  AudioInput in;
  const AVCodecParameters* par = audio_.stream->codecpar;
  in.rate = frame ? frame->sample_rate : par->sample_rate;
  in.sampleFormat = frame ? frame->format : (par->format >= 0 ? par->format : AV_SAMPLE_FMT_FLTP);
  in.layout = frame ? frame->ch_layout : par->ch_layout;
  in.timeBase = audio_.stream->time_base;
  in.outRate = outRate_;
  in.outChannels = outChannels_;
  return in;
}

// Builds a throwaway graph, so the one that is playing is not disturbed.
bool Session::checkVideoFilter(const QString& text, QString* error) const {
  FilterGraph g;
  return g.buildVideo(hasVideo() ? videoInput(nullptr) : VideoInput{}, text, error);
}

bool Session::checkAudioFilter(const QString& text, QString* error) const {
  FilterGraph g;
  AudioInput in;
  // Without a sound stream the text is tried on planar float stereo.
  if (hasAudio()) in = audioInput(nullptr);
  else av_channel_layout_default(&in.layout, 2), in.sampleFormat = AV_SAMPLE_FMT_FLTP;
  return g.buildAudio(in, text, error);
}

// The thread that reads the input and performs the seeks. A pending seek is looked for before each
// read and also after the end, which is how playback can resume from there.
void Session::demuxLoop() {
  const bool active[2] = {hasVideo(), hasAudio()};
  const int indexOf[2] = {hasVideo() ? video_.stream->index : -1,
                          hasAudio() ? audio_.stream->index : -1};
  int serial = latestSeek_.load();
  bool atEnd = false;
  // A marker holds no packet: with `flush` set it announces a seek, without it the end of the
  // stream. Both decoders need it, as each keeps its own state.
  auto pushMarkers = [&](QueuedPacket marker) {
    for (int i = 0; i < 2; ++i)
      if (active[i]) packets_.push(PacketQueues::Stream(i), marker);
  };
  while (!abort_.load()) {
    double target = 0.0;
    int seekSerial = 0;
    if (packets_.takeSeekRequest(&target, &seekSerial)) {
      // Back to the key frame at or before the target; the decoders drop what lies before it.
      const int64_t ts = int64_t((target + startTime_) * AV_TIME_BASE);
      armDeadline();
      // The upper bound equals the target, so this seek may not land behind it; the older call is
      // tried when the first fails.
      if (avformat_seek_file(format_, -1, INT64_MIN, ts, ts, 0) < 0)
        av_seek_frame(format_, -1, ts, AVSEEK_FLAG_BACKWARD);
      disarmDeadline();
      // Clearing before the marker goes in puts the flush ahead of all packets read from the new
      // position.
      packets_.clear();
      serial = seekSerial;
      atEnd = false;
      demuxAtEnd_.store(false);
      QueuedPacket flush;
      flush.seekSerial = serial;
      flush.flush = true;
      flush.seekTarget = target;
      pushMarkers(flush);
      continue;
    }
    if (atEnd) {
      packets_.waitForRequest();
      continue;
    }
    if (!packets_.waitForRoom(active)) continue;
    AVPacket* packet = av_packet_alloc();
    armDeadline();
    const int rc = av_read_frame(format_, packet);
    disarmDeadline();
    if (rc < 0) {
      av_packet_free(&packet);
      // Closing the session also makes the read fail; that is no error to report.
      if (abort_.load()) break;
      // With abort_ ruled out, an interrupted read means the deadline passed.
      if (rc == AVERROR_EXIT)
        reportError(QStringLiteral("The source stopped sending data"));
      else if (rc != AVERROR_EOF && !(format_->pb && avio_feof(format_->pb)))
        reportError(QStringLiteral("Reading the source failed: %1").arg(ffmpegError(rc)));
      // Queued after a read error too, so what was already read plays out and the stretch still
      // ends.
      QueuedPacket end;
      end.seekSerial = serial;
      pushMarkers(end);
      atEnd = true;
      demuxAtEnd_.store(true);
      continue;
    }
    // Once pushed, the packet belongs to its decoder, which may free it at once: the queue is
    // chosen before the push and the packet is not looked at after it.
    const int index = packet->stream_index;
    bool lastOne = false;
    if (std::isfinite(readLimit_) && packet->pts != AV_NOPTS_VALUE && index >= 0 &&
        unsigned(index) < format_->nb_streams) {
      const AVStream* st = format_->streams[index];
      // Tests where the packet ends, not where it starts. The small margin absorbs rounding: with
      // a limit of 180, an end computed as 179.9999999 still counts.
      lastOne = toSeconds(packet->pts + std::max<int64_t>(packet->duration, 0), st) >= readLimit_ - 1e-6;
    }
    if (index == indexOf[PacketQueues::Video])
      packets_.push(PacketQueues::Video, QueuedPacket{packet, serial, false, 0.0});
    else if (index == indexOf[PacketQueues::Audio])
      packets_.push(PacketQueues::Audio, QueuedPacket{packet, serial, false, 0.0});
    else
      av_packet_free(&packet);
    // The last packet went into its queue above, so the marker follows it.
    if (lastOne) {
      QueuedPacket end;
      end.seekSerial = serial;
      pushMarkers(end);
      atEnd = true;
      demuxAtEnd_.store(true);
    }
  }
}

void Session::decodeLoop(PacketQueues::Stream which) {
  Decoder& d = which == PacketQueues::Video ? video_ : audio_;
  AVFrame* frame = av_frame_alloc();
  Stretch s;
  QueuedPacket qp;
  while (packets_.pop(which, &qp)) {
    if (qp.flush) {
      // Drops pictures the codec still holds from before the seek, and lets it accept packets
      // again after it was drained at an end.
      avcodec_flush_buffers(d.codec);
      // -1 makes the next accepted packet call restart, which then takes over the drop point noted
      // here.
      s.epoch = -1;
      s.dropBefore = qp.seekTarget;
      continue;
    }
    // Read before the latest seek was asked for; its flush marker is still to come.
    if (qp.seekSerial < latestSeek_.load()) {
      av_packet_free(&qp.packet);
      continue;
    }
    // The drop point applies after a flush alone. When a filter change moves the epoch from 5 to 6
    // the position is continuous, so kNone is passed and no frame is skipped.
    if (const int e = epoch_.load(); e != s.epoch) {
      s.restart(e, s.epoch == -1 ? s.dropBefore : kNone);
    }
    const bool end = qp.packet == nullptr;
    // A null packet, from an end marker, tells the codec to hand out the frames it still holds.
    avcodec_send_packet(d.codec, qp.packet);  // a broken packet is skipped; the next decodes
    av_packet_free(&qp.packet);
    int rc;
    while ((rc = avcodec_receive_frame(d.codec, frame)) >= 0) {
      sendToGraph(which, s.graph, frame, s);
      av_frame_unref(frame);
    }
    if (end) {
      // The null frame drains the graph, so what its filters were holding back is queued before
      // the end marker.
      if (s.graph.valid()) sendToGraph(which, s.graph, nullptr, s);
      if (which == PacketQueues::Video) {
        VideoFrame marker;
        marker.epoch = s.epoch;
        marker.endOfStream = true;
        frames_.push(std::move(marker));
      } else {
        AudioRing::Chunk marker;
        marker.epoch = s.epoch;
        marker.endOfStream = true;
        ring_.push(std::move(marker));
      }
    }
  }
  av_frame_free(&frame);
}

// Trims or drops frames ahead of a seek target, builds the graph when needed and delivers whatever
// comes out. A null frame skips all that and signals the end to the graph. The caller keeps
// ownership of `frame`.
bool Session::sendToGraph(PacketQueues::Stream which, FilterGraph& graph, AVFrame* frame,
                          Stretch& s) {
  const bool video = which == PacketQueues::Video;
  const AVStream* st = video ? video_.stream : audio_.stream;
  AVFrame* tail = nullptr;
  if (frame) {
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE) frame->best_effort_timestamp = frame->pts;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE && s.dropBefore != kNone) {
      const double at = toSeconds(frame->best_effort_timestamp, st);
      if (video) {
        // Half a frame of tolerance keeps the picture nearest the target: at 0.04 s per frame and
        // target 10, one at 9.99 is kept and one at 9.96 dropped.
        if (at < s.dropBefore - frameDuration_ / 2) return true;
      } else {
        const double length = double(frame->nb_samples) / frame->sample_rate;
        if (at + length <= s.dropBefore) return true;
        // A frame of 1024 samples at 48000 Hz that starts at 9.99 loses 480 samples for target 10,
        // and 544 go on.
        const int skip = int(std::lround((s.dropBefore - at) * frame->sample_rate));
        if (skip > 0 && skip < frame->nb_samples) frame = tail = audioTail(frame, skip, st->time_base);
        if (!frame) return false;
      }
    }
    // The first frame that gets here ends the dropping, even one without a timestamp.
    s.dropBefore = kNone;
    frame->pts = frame->best_effort_timestamp;
    // Size, rate or format can change in mid-stream, and a graph is built for one set of them.
    const bool changed = video ? (frame->width != s.width || frame->height != s.height || frame->format != s.format)
                               : (frame->sample_rate != s.rate || frame->format != s.format);
    if (!graph.valid() || changed) {
      QString text, why;
      {
        // Held just to copy the text, so setFilters does not wait while a graph is built.
        std::lock_guard lock(mutex_);
        text = video ? videoFilter_ : audioFilter_;
      }
      const bool ok = video ? graph.buildVideo(videoInput(frame), text, &why)
                            : graph.buildAudio(audioInput(frame), text, &why);
      if (!ok) {
        reportError(why);
        // A text that fails is reported and an unfiltered graph takes its place, so playback goes
        // on.
        if (!(video ? graph.buildVideo(videoInput(frame), {}, &why) : graph.buildAudio(audioInput(frame), {}, &why))) {
          av_frame_free(&tail);
          return false;
        }
      }
      // Recorded for the fallback as well; otherwise the next frame would count as changed and try
      // the failing text again.
      s.width = frame->width;
      s.height = frame->height;
      s.rate = frame->sample_rate;
      s.format = frame->format;
    }
  }
  const int pushed = graph.push(frame);
  av_frame_free(&tail);
  if (pushed < 0) return false;
  AVFrame* filtered = av_frame_alloc();
  // One frame in may give none or several out, depending on the filters.
  while (graph.pull(filtered) >= 0) {
    deliver(which, graph, filtered, s);
    av_frame_unref(filtered);
  }
  av_frame_free(&filtered);
  return true;
}

void Session::deliver(PacketQueues::Stream which, FilterGraph& graph, AVFrame* filtered, Stretch& s) {
  const bool video = which == PacketQueues::Video;
  const AVStream* st = video ? video_.stream : audio_.stream;
  const double out = filtered->pts != AV_NOPTS_VALUE ? filtered->pts * av_q2d(graph.outputTimeBase())
                                                     : s.firstOut;
  // The tempo filters rewrite the output timestamps; the decoder's own timestamp rides along
  // untouched and tells where in the source the piece comes from.
  const double source = filtered->best_effort_timestamp != AV_NOPTS_VALUE
                            ? toSeconds(filtered->best_effort_timestamp, st)
                            : s.firstSource + (out - s.firstOut);
  // Example: after a seek to 10 the first picture is at 10.02, so playOffset is 0.02, and a
  // picture 0.5 s later on the output clock gets playTime 0.52. The max keeps a picture slightly
  // ahead of the origin from starting below zero.
  if (s.first) {
    s.first = false;
    s.firstOut = out;
    s.firstSource = source;
    s.playOffset = std::max(0.0, source - origin_.load());
  }
  if (video) {
    VideoFrame vf;
    vf.epoch = s.epoch;
    vf.playTime = s.playOffset + (out - s.firstOut);
    vf.sourceTime = source;
    const AVRational sar = filtered->sample_aspect_ratio;
    // An unset pixel shape counts as square. 720x576 with 16/15 pixels gives 768 / 576, about
    // 1.33.
    vf.aspect = double(filtered->width) * (sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0) /
                std::max(1, filtered->height);
    vf.image = wrapFrame(filtered);
    frames_.push(std::move(vf));
  } else {
    AudioRing::Chunk c;
    c.epoch = s.epoch;
    c.sourceTime = source;
    const int channels = filtered->ch_layout.nb_channels;
    const auto* data = reinterpret_cast<const float*>(filtered->data[0]);
    // Reads the samples as interleaved floats in one plane: 1024 stereo samples are 2048 values.
    // They are copied, as the frame is released after this call.
    c.samples.assign(data, data + size_t(filtered->nb_samples) * channels);
    ring_.push(std::move(c));
  }
}

}  // namespace media
