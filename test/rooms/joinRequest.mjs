// The join request of the single-connection path ("/rtc/v1"): livekit-client puts it in the url's
// "join_request" parameter, a WrappedJoinRequest (the JoinRequest's bytes, gzipped or not) in base64url.
import { gunzipSync } from 'node:zlib';
import { JoinRequest, WrappedJoinRequest, WrappedJoinRequest_Compression } from '@livekit/protocol';

// A gzipped join request holds an SDP offer and a few settings: far under this once unpacked.
const MAX_UNPACKED_BYTES = 1 << 20;

/** Why a join request is not taken; the message is what the server answers, with a 400. */
export class JoinRequestRefusal extends Error {
  constructor(message) {
    super(message);
    this.status = 400;
  }
}

/** The JoinRequest in `parameter` (the "join_request" value of the url); a JoinRequestRefusal otherwise. */
export function decodeJoinRequest(parameter) {
  if (!parameter) throw new JoinRequestRefusal('join request missing');
  let request;
  try {
    const wrapped = WrappedJoinRequest.fromBinary(Buffer.from(parameter, 'base64url'));
    const bytes =
      wrapped.compression === WrappedJoinRequest_Compression.GZIP
        ? gunzipSync(wrapped.joinRequest, { maxOutputLength: MAX_UNPACKED_BYTES })
        : wrapped.joinRequest;
    request = JoinRequest.fromBinary(bytes);
  } catch {
    throw new JoinRequestRefusal('join request malformed');
  }
  const offer = request.publisherOffer;
  if (offer && offer.sdp && offer.type !== 'offer') throw new JoinRequestRefusal('join request malformed: not an offer');
  return request;
}
