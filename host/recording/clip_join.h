#pragma once

// A saved clip's join: the clip buffer's segments copied packet by packet,
// without encoding again, into one regular MP4 in the user folder.

#include <functional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "recording/clip_buffer.h"

namespace corvane {

// Writes one packet to the clip's file; av_interleaved_write_frame, which
// the tests replace with a failing one.
using ClipPacketWriter = std::function<int(AVFormatContext* output, AVPacket* packet)>;

// Joins the job's segments on the calling thread into "bodycam-clip-" +
// stamp + ".mp4", sends its "recording-file" event and removes the join
// folder. Each segment is read by the index the job gives beside it. The
// streams are those of the first readable segment; a segment without an
// index, one that cannot be opened, or one whose streams differ from those,
// is left out.
// The file is written as its ".part" and renamed once complete; a failed
// join deletes it. The job's skip is hidden by the clip's edit list.
void clip_join_thread(const ClipJoinJob& job, const ClipPacketWriter& write_packet = av_interleaved_write_frame);

}  // namespace corvane
