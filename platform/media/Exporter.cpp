/*
 * Cuts a stretch out of a local media file and saves it as an AVI with MPEG-4 video and 16-bit PCM
 * sound. Job::run() opens the source, a staged file beside the target and the codecs, then sends
 * each packet through decode(), videoFrame() or audioFrame(), and encode() to the muxer, whose
 * bytes reach the disk through Output. Steps return false on failure and leave the first message
 * in error_. The staged file replaces the target only after the trailer is written and the file is
 * closed without error; a failed or stopped run cancels it.
 */
#include "platform/media/Exporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <limits>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FilterGraph.h"
#include "platform/media/SourceOptions.h"
#include "platform/safefile/Replace.h"

namespace media {

namespace {

// The output goes through our own I/O, straight to the file (FFmpeg buffers it), so that every
// write is checked where it happens and its system error is known.
struct Output {
  int fd = -1;
  // Optional; asked before each write with the file offset and the byte count. A refusal is
  // recorded as ENOSPC, as if the disk were full.
  std::function<bool(long long, int)> check;
  int error = 0;  // the first failed write's system error
  bool failed() const { return error != 0; }

  ~Output() { close(); }
  // Sets fd to -1, so a second call, such as the destructor's, does nothing and returns true. An
  // error from an earlier write is kept in preference to the one from closing.
  bool close() {
    if (fd < 0) return true;
    const bool ok = ::close(fd) == 0;
    if (!ok && !error) error = errno;
    fd = -1;
    return ok;
  }

  static int write(void* opaque, uint8_t* data, int size) {
    auto* o = static_cast<Output*>(opaque);
    // Once a write has failed, later ones return the same error without touching the file, so the
    // first cause is still there when run() reports it.
    if (o->failed()) return AVERROR(o->error);
    if (o->check && !o->check(::lseek(o->fd, 0, SEEK_CUR), size)) {
      o->error = ENOSPC;
      return AVERROR(ENOSPC);
    }
    for (int done = 0; done < size;) {
      // A write may take only part of the data, so the loop goes on from done. A result of 0
      // counts as a full disk; otherwise the loop could spin forever.
      const ssize_t n = ::write(o->fd, data + done, size_t(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        o->error = n < 0 ? errno : ENOSPC;
        return AVERROR(o->error);
      }
      done += int(n);
    }
    return size;
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* o = static_cast<Output*>(opaque);
    // FFmpeg asks for the file size here, not for a move, so the position is saved, the end is
    // looked up and the position is put back.
    if (whence & AVSEEK_SIZE) {
      const off_t at = ::lseek(o->fd, 0, SEEK_CUR);
      const off_t size = ::lseek(o->fd, 0, SEEK_END);
      ::lseek(o->fd, at, SEEK_SET);
      return size < 0 ? AVERROR(EIO) : size;
    }
    // AVSEEK_FORCE is an FFmpeg flag mixed into whence; lseek() would reject the value with it
    // still set.
    whence &= ~AVSEEK_FORCE;
    const off_t to = ::lseek(o->fd, offset, whence);
    return to < 0 ? AVERROR(EIO) : to;
  }
};

// One stream's path from source to output. The in and out pointers belong to the format contexts,
// the codec contexts to Job's destructor. A null in means the export has no stream of this kind.
struct Stream {
  AVStream* in = nullptr;
  AVCodecContext* decoder = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* out = nullptr;
  bool done = false;  // past the end of the stretch
};

class Job {
 public:
  explicit Job(const ExportRequest& r) : req_(r) {}
  ~Job();
  ExportResult run(const std::function<void(double)>& progress, const std::atomic<bool>* stop);

 private:
  // Keeps the first message, which is closest to the cause, and returns false so that callers can
  // write "return fail(...)".
  bool fail(const QString& text) {
    if (error_.isEmpty()) error_ = text;
    return false;
  }
  bool openSource();
  bool openOutput(const QString& path);
  bool openVideo(int index);
  bool openAudio(int index);
  bool decode(Stream& s, const AVPacket* packet);
  bool videoFrame(AVFrame* frame);
  bool audioFrame(AVFrame* frame);
  bool encode(Stream& s, AVFrame* frame);
  // Seconds from the start of the file, whose own clock may not begin at 0: a timestamp of 180000
  // in units of 1/90000 with a startTime_ of 0.5 gives 1.5.
  double secondsOf(int64_t ts, const AVStream* st) const {
    return double(ts) * av_q2d(st->time_base) - startTime_;
  }

  ExportRequest req_;
  QString error_;
  AVFormatContext* in_ = nullptr;
  AVFormatContext* out_ = nullptr;
  AVIOContext* io_ = nullptr;
  Output output_;
  Stream video_, audio_;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* scratch_ = nullptr;
  double startTime_ = 0.0;
  double start_ = 0.0, end_ = 0.0;
  double frameDuration_ = 0.04;
  // Samples handed to the encoder so far, which is also the pts of the next audio frame.
  int64_t samplesOut_ = 0;
  // Starts at -1 so that the first picture can take slot 0.
  int64_t lastVideoPts_ = -1;
  bool headerWritten_ = false;
};

// Also runs after an open that failed halfway, when some of these pointers are still null. With
// custom I/O, FFmpeg leaves the AVIOContext to its owner. Its buffer is freed through io_->buffer
// because the library may have replaced the one allocated in openOutput().
Job::~Job() {
  avcodec_free_context(&video_.decoder);
  avcodec_free_context(&video_.encoder);
  avcodec_free_context(&audio_.decoder);
  avcodec_free_context(&audio_.encoder);
  sws_freeContext(sws_);
  swr_free(&swr_);
  av_frame_free(&scratch_);
  avformat_close_input(&in_);
  if (out_) avformat_free_context(out_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
}

bool Job::openSource() {
  const SourcePlan plan = planSource(req_.source, {});
  if (!plan.error.isEmpty()) return fail(plan.error);
  if (plan.remote) return fail(QStringLiteral("Only files on this computer can be saved as AVI"));
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", plan.protocolWhitelist.toUtf8().constData(), 0);
  int rc = avformat_open_input(&in_, plan.url.toUtf8().constData(), nullptr, &options);
  av_dict_free(&options);
  if (rc >= 0) rc = avformat_find_stream_info(in_, nullptr);
  if (rc < 0) return fail(QStringLiteral("Cannot open \"%1\": %2").arg(req_.source, ffmpegError(rc)));
  startTime_ = in_->start_time != AV_NOPTS_VALUE ? double(in_->start_time) / AV_TIME_BASE : 0.0;
  const double duration = in_->duration != AV_NOPTS_VALUE && in_->duration > 0
                              ? double(in_->duration) / AV_TIME_BASE
                              : std::numeric_limits<double>::infinity();
  // Limits the request to the file: from 5 to -1 in a 12-second file becomes 5 to 12, since a
  // negative end means the end of the file. An unknown duration is infinite, which leaves the end
  // open.
  start_ = std::clamp(req_.start, 0.0, std::isfinite(duration) ? duration : req_.start);
  end_ = req_.end < 0 ? duration : std::min(req_.end, duration);
  // Written as a negation so that a NaN bound is refused as well.
  if (!(end_ > start_)) return fail(QStringLiteral("The selection is empty"));
  return true;
}

bool Job::openVideo(int index) {
  AVStream* st = in_->streams[index];
  const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!dec) return fail(QStringLiteral("The picture of this file cannot be decoded"));
  video_.decoder = avcodec_alloc_context3(dec);
  if (avcodec_parameters_to_context(video_.decoder, st->codecpar) < 0) return fail(QStringLiteral("Out of memory"));
  video_.decoder->pkt_timebase = st->time_base;
  if (avcodec_open2(video_.decoder, dec, nullptr) < 0) return fail(QStringLiteral("The picture of this file cannot be decoded"));
  AVRational rate = av_guess_frame_rate(in_, st, nullptr);
  // Without a usable frame rate the video is laid out at 25 pictures a second, a frameDuration_ of
  // 0.04.
  if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
  frameDuration_ = av_q2d(av_inv_q(rate));

  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!enc) return fail(QStringLiteral("This system's FFmpeg has no MPEG-4 encoder"));
  AVCodecContext* e = avcodec_alloc_context3(enc);
  video_.encoder = e;
  // Rounds down to an even size, 853 to 852, because YUV420P stores one colour sample for each 2
  // by 2 block. A side of 1 becomes 0 and is refused below.
  e->width = video_.decoder->width & ~1;
  e->height = video_.decoder->height & ~1;
  e->pix_fmt = AV_PIX_FMT_YUV420P;
  e->time_base = av_inv_q(rate);
  e->framerate = rate;
  e->sample_aspect_ratio = st->codecpar->sample_aspect_ratio;
  e->gop_size = 12;
  e->max_b_frames = 0;
  // This flag makes the encoder hold a fixed quantizer instead of a bit rate. global_quality is in
  // lambda units, hence the factor that turns quantizer 3 into them.
  e->flags |= AV_CODEC_FLAG_QSCALE;
  e->global_quality = FF_QP2LAMBDA * 3;
  if (e->width < 2 || e->height < 2) return fail(QStringLiteral("The picture of this file has no size"));
  // Has to be set before avcodec_open2(), and needs out_, so openOutput() must have run first.
  if (out_->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e, enc, nullptr) < 0) return fail(QStringLiteral("The MPEG-4 encoder cannot be started"));
  video_.out = avformat_new_stream(out_, nullptr);
  if (!video_.out || avcodec_parameters_from_context(video_.out->codecpar, e) < 0) return fail(QStringLiteral("Out of memory"));
  video_.out->time_base = e->time_base;
  video_.in = st;
  return true;
}

bool Job::openAudio(int index) {
  AVStream* st = in_->streams[index];
  const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!dec) return fail(QStringLiteral("The sound of this file cannot be decoded"));
  audio_.decoder = avcodec_alloc_context3(dec);
  if (avcodec_parameters_to_context(audio_.decoder, st->codecpar) < 0) return fail(QStringLiteral("Out of memory"));
  audio_.decoder->pkt_timebase = st->time_base;
  if (avcodec_open2(audio_.decoder, dec, nullptr) < 0) return fail(QStringLiteral("The sound of this file cannot be decoded"));

  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  AVCodecContext* e = avcodec_alloc_context3(enc);
  audio_.encoder = e;
  e->sample_rate = audio_.decoder->sample_rate > 0 ? audio_.decoder->sample_rate : 44100;
  // Mono stays mono, and anything above two channels is mixed down to stereo by the resampler.
  av_channel_layout_default(&e->ch_layout, std::clamp(audio_.decoder->ch_layout.nb_channels, 1, 2));
  e->sample_fmt = AV_SAMPLE_FMT_S16;
  // One tick per sample, which lets samplesOut_ serve directly as a pts.
  e->time_base = {1, e->sample_rate};
  if (avcodec_open2(e, enc, nullptr) < 0) return fail(QStringLiteral("The PCM encoder cannot be started"));
  audio_.out = avformat_new_stream(out_, nullptr);
  if (!audio_.out || avcodec_parameters_from_context(audio_.out->codecpar, e) < 0) return fail(QStringLiteral("Out of memory"));
  audio_.out->time_base = e->time_base;
  audio_.in = st;
  return true;
}

bool Job::openOutput(const QString& path) {
  if (avformat_alloc_output_context2(&out_, nullptr, "avi", nullptr) < 0 || !out_)
    return fail(QStringLiteral("This system's FFmpeg cannot write AVI files"));
  output_.check = req_.writeCheck;
  // There is no O_CREAT, so the file must already exist; run() passes the path of the staged file.
  // Error messages name the target instead, the only name the user knows.
  output_.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_TRUNC | O_CLOEXEC);
  if (output_.fd < 0) return fail(safefile::couldNotWrite(req_.target, errno));
  constexpr int kBuffer = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  // io_ keeps a pointer to output_, so the Job must stay at one address while io_ is alive.
  io_ = avio_alloc_context(buffer, kBuffer, 1, &output_, nullptr, &Output::write, &Output::seek);
  if (!io_) return fail(QStringLiteral("Out of memory"));
  // The AVI muxer goes back to fill in sizes and counts in the header once they are known.
  io_->seekable = AVIO_SEEKABLE_NORMAL;
  out_->pb = io_;
  out_->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

// Sends one frame, or null to drain the encoder at the end, and writes every packet that is ready.
// An encoder may hold frames back, so a call can write no packet or several.
bool Job::encode(Stream& s, AVFrame* frame) {
  int rc = avcodec_send_frame(s.encoder, frame);
  if (rc < 0 && rc != AVERROR_EOF) return fail(QStringLiteral("Encoding failed: %1").arg(ffmpegError(rc)));
  AVPacket* packet = av_packet_alloc();
  while ((rc = avcodec_receive_packet(s.encoder, packet)) >= 0) {
    // The muxer may change the stream's time base when it writes the header, so packet times are
    // converted from the encoder's units.
    av_packet_rescale_ts(packet, s.encoder->time_base, s.out->time_base);
    packet->stream_index = s.out->index;
    // Takes over the packet's data even on failure and leaves the packet blank, ready for the next
    // round.
    rc = av_interleaved_write_frame(out_, packet);
    if (rc < 0) {
      av_packet_free(&packet);
      return fail(output_.failed() ? safefile::couldNotWrite(req_.target, output_.error)
                                 : QStringLiteral("Writing failed: %1").arg(ffmpegError(rc)));
    }
  }
  av_packet_free(&packet);
  // EAGAIN means the encoder wants more input and EOF that it is drained; both are normal ends of
  // the loop.
  return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || fail(QStringLiteral("Encoding failed: %1").arg(ffmpegError(rc)));
}

bool Job::videoFrame(AVFrame* frame) {
  const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
  if (ts == AV_NOPTS_VALUE) return true;
  const double at = secondsOf(ts, video_.in);
  // Half a frame of tolerance matches the rounding to slots below. With a start of 1.0 and frames
  // of 0.04 s, a picture at 0.985 is kept as slot 0 and one at 0.975 is dropped.
  if (at < start_ - frameDuration_ / 2) return true;
  if (at >= end_ - frameDuration_ / 2) {
    video_.done = true;
    return true;
  }
  // The output has a fixed frame rate, so each picture goes to its nearest slot: 0.07 s after the
  // start is 1.75 frames and becomes slot 2.
  const int64_t pts = std::llround((at - start_) / frameDuration_);
  if (pts <= lastVideoPts_) return true;  // two pictures for one slot: the first stays
  lastVideoPts_ = pts;
  // Reuses the converter while size and format stay the same and builds a new one if the source
  // changes them midway.
  sws_ = sws_getCachedContext(sws_, frame->width, frame->height, AVPixelFormat(frame->format),
                              video_.encoder->width, video_.encoder->height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return fail(QStringLiteral("The picture cannot be converted"));
  AVFrame* out = av_frame_alloc();
  out->format = AV_PIX_FMT_YUV420P;
  out->width = video_.encoder->width;
  out->height = video_.encoder->height;
  if (av_frame_get_buffer(out, 0) < 0) {
    av_frame_free(&out);
    return fail(QStringLiteral("Out of memory"));
  }
  sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
  out->pts = pts;
  const bool ok = encode(video_, out);
  av_frame_free(&out);
  return ok;
}

bool Job::audioFrame(AVFrame* frame) {
  const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
  const int rate = frame->sample_rate;
  if (rate <= 0) return true;
  // Without a time the frame follows the ones written.
  const double at = ts != AV_NOPTS_VALUE ? secondsOf(ts, audio_.in) : start_ + double(samplesOut_) / audio_.encoder->sample_rate;
  const double length = double(frame->nb_samples) / rate;
  if (at + length <= start_) return true;
  if (at >= end_) {
    audio_.done = true;
    return true;
  }
  // Trims the frame to the stretch by whole samples. With a start of 10 s, a 1024-sample frame at
  // 9.99 s and 48000 Hz loses its first 480 samples and keeps 544.
  int first = std::max(0, int(std::lround((start_ - at) * rate)));
  int last = std::min(frame->nb_samples, int(std::lround((end_ - at) * rate)));
  if (last <= first) return true;
  if (!swr_) {
    if (swr_alloc_set_opts2(&swr_, &audio_.encoder->ch_layout, AV_SAMPLE_FMT_S16, audio_.encoder->sample_rate,
                            &frame->ch_layout, AVSampleFormat(frame->format), rate, 0, nullptr) < 0 ||
        swr_init(swr_) < 0)
      return fail(QStringLiteral("The sound cannot be converted"));
  }
  const int bytesPerSample = av_get_bytes_per_sample(AVSampleFormat(frame->format));
  const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
  const int channels = frame->ch_layout.nb_channels;
  const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
  // Planar sound has one pointer per channel, packed sound a single one with the channels
  // interleaved. Skipping 480 float samples in stereo moves each plane by 1920 bytes, or the
  // packed pointer by 3840.
  for (int c = 0; c < (planar ? channels : 1) && c < AV_NUM_DATA_POINTERS; ++c)
    in[c] = frame->extended_data[c] + size_t(first) * bytesPerSample * (planar ? 1 : channels);
  const int count = last - first;
  AVFrame* out = av_frame_alloc();
  out->format = AV_SAMPLE_FMT_S16;
  av_channel_layout_copy(&out->ch_layout, &audio_.encoder->ch_layout);
  out->sample_rate = audio_.encoder->sample_rate;
  // Room for what the resampler still holds plus the new samples, at the output rate and rounded
  // up: with nothing held, 1024 samples at 22050 Hz need 2048 at 44100 Hz.
  out->nb_samples = int(av_rescale_rnd(swr_get_delay(swr_, rate) + count, out->sample_rate, rate, AV_ROUND_UP));
  if (av_frame_get_buffer(out, 0) < 0) {
    av_frame_free(&out);
    return fail(QStringLiteral("Out of memory"));
  }
  const int made = swr_convert(swr_, out->data, out->nb_samples, in, count);
  bool ok = true;
  // The resampler may keep the input for later and give nothing yet; then there is no frame to
  // encode.
  if (made > 0) {
    out->nb_samples = made;
    out->pts = samplesOut_;
    samplesOut_ += made;
    ok = encode(audio_, out);
  }
  av_frame_free(&out);
  if (last < frame->nb_samples) audio_.done = true;
  return ok;
}

// Feeds one packet, or null to drain the decoder, and passes on each frame that comes out. Both
// streams share scratch_, which works because a frame is used up and unreferenced before the next
// is received.
bool Job::decode(Stream& s, const AVPacket* packet) {
  int rc = avcodec_send_packet(s.decoder, packet);
  if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR_INVALIDDATA) return true;  // a broken packet is passed over
  if (!scratch_) scratch_ = av_frame_alloc();
  while ((rc = avcodec_receive_frame(s.decoder, scratch_)) >= 0) {
    const bool ok = &s == &video_ ? videoFrame(scratch_) : audioFrame(scratch_);
    av_frame_unref(scratch_);
    if (!ok) return false;
  }
  return true;
}

ExportResult Job::run(const std::function<void(double)>& progress, const std::atomic<bool>* stop) {
  ExportResult result;
  // A name of our own beside the target, in the same folder so that the rename is atomic; it is
  // removed unless it is put in place.
  std::unique_ptr<safefile::StagedFile> staged;
  // Common exit for failures and stops. The file is closed before the staged file is cancelled.
  // After a stop error_ is empty, so result.stopped is what tells the two apart.
  auto finish = [&](const QString&) {
    output_.close();
    if (staged) staged->cancel();
    result.error = error_;
    return result;
  };
  // The source comes first, so a file that cannot be read does not lead to a staged file at all.
  if (!openSource()) return finish({});
  staged = std::make_unique<safefile::StagedFile>(req_.target);
  if (!staged->isValid()) {
    fail(staged->failure());
    return finish({});
  }
  const QString temp = staged->path();
  if (!openOutput(temp)) return finish(temp);

  int vi = av_find_best_stream(in_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // Cover art is listed as a video stream but is a single still, so such a file is exported as
  // sound only.
  if (vi >= 0 && (in_->streams[vi]->disposition & AV_DISPOSITION_ATTACHED_PIC)) vi = -1;
  const int ai = av_find_best_stream(in_, AVMEDIA_TYPE_AUDIO, -1, vi, nullptr, 0);
  if (vi < 0 && ai < 0) {
    fail(QStringLiteral("\"%1\" has no picture or sound to save").arg(req_.source));
    return finish(temp);
  }
  if ((vi >= 0 && !openVideo(vi)) || (ai >= 0 && !openAudio(ai))) return finish(temp);
  int rc = avformat_write_header(out_, nullptr);
  if (rc < 0) {
    fail(output_.failed() ? safefile::couldNotWrite(req_.target, output_.error)
                        : QStringLiteral("Writing failed: %1").arg(ffmpegError(rc)));
    return finish(temp);
  }
  headerWritten_ = true;
  for (unsigned i = 0; i < in_->nb_streams; ++i)
    if ((!video_.in || int(i) != video_.in->index) && (!audio_.in || int(i) != audio_.in->index))
      in_->streams[i]->discard = AVDISCARD_ALL;
  if (start_ > 0) {
    // Seeking uses the file's own clock, so startTime_ is added back: a start of 10 s with a
    // startTime_ of 1.4 gives 11400000. The seek may land before the start; videoFrame() and
    // audioFrame() drop what comes too early.
    const int64_t ts = int64_t((start_ + startTime_) * AV_TIME_BASE);
    avformat_seek_file(in_, -1, INT64_MIN, ts, ts, 0);
  }
  // A missing stream counts as finished, or the loop would read on to the end of the file waiting
  // for it.
  if (!video_.in) video_.done = true;
  if (!audio_.in) audio_.done = true;

  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  while (ok && !(video_.done && audio_.done)) {
    if (stop && stop->load()) {
      result.stopped = true;
      break;
    }
    rc = av_read_frame(in_, packet);
    if (rc < 0) break;
    Stream* s = video_.in && packet->stream_index == video_.in->index   ? &video_
                : audio_.in && packet->stream_index == audio_.in->index ? &audio_
                                                                        : nullptr;
    if (s && !s->done) {
      // Packets from before the start give a negative share, which the clamp turns into 0. With an
      // unknown duration the divisor is infinite and the share stays 0.
      if (progress && packet->pts != AV_NOPTS_VALUE)
        progress(std::clamp((secondsOf(packet->pts, s->in) - start_) / (end_ - start_), 0.0, 1.0));
      ok = decode(*s, packet);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  if (result.stopped) return finish(temp);
  // What the decoders and encoders still hold.
  for (Stream* s : {&video_, &audio_})
    if (ok && s->decoder && !s->done) ok = decode(*s, nullptr);
  // Encoders are drained after the decoders, whose last frames still pass through them. This
  // includes streams already done, since their encoders may hold packets.
  for (Stream* s : {&video_, &audio_})
    if (ok && s->encoder) ok = encode(*s, nullptr);
  if (!ok) return finish(temp);
  rc = av_write_trailer(out_);
  // Pushes FFmpeg's buffered bytes through Output::write() now, so that a failure shows in the
  // check below.
  avio_flush(io_);
  if (rc < 0 || output_.failed() || io_->error < 0) {
    fail(output_.failed() ? safefile::couldNotWrite(req_.target, output_.error)
                        : QStringLiteral("Writing failed: %1").arg(ffmpegError(rc < 0 ? rc : io_->error)));
    return finish(temp);
  }
  // Closing can report a write error that was delayed until now, so it has to succeed before the
  // target is replaced.
  if (!output_.close()) {
    fail(safefile::couldNotWrite(req_.target, output_.error));
    return finish(temp);
  }
  // The user chose to replace the target: the rename puts the new file in its place at once.
  if (!staged->commit()) {
    fail(staged->failure());
    return finish(temp);
  }
  if (progress) progress(1.0);
  result.ok = true;
  return result;
}

}  // namespace

// Runs the whole export on the calling thread, which is also where progress is called. stop may be
// null; otherwise it is read before each packet, so another thread can set it to end the export
// early.
ExportResult exportAvi(const ExportRequest& request, const std::function<void(double)>& progress,
                       const std::atomic<bool>* stop) {
  Job job(request);
  return job.run(progress, stop);
}

}  // namespace media
