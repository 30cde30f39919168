// A voice room on a LiveKit server, through livekit-client.
import {
  DisconnectReason,
  Room,
  RoomEvent as LivekitEvent,
  Track,
  type LocalAudioTrack,
  type LocalTrackPublication,
  type RemoteAudioTrack,
  type RemoteTrack,
  type RemoteTrackPublication,
  type RemoteVideoTrack,
} from 'livekit-client';
import {
  DUPLICATE_IDENTITY,
  type RemoteAudio,
  type RemoteVideo,
  type RoomAdapter,
  type RoomEvent,
} from './roomTypes';
import { askLowestPlayoutDelay } from './lowestPlayoutDelay';

function remoteAudioOf(
  track: RemoteAudioTrack,
  publication: RemoteTrackPublication,
  identity: string,
): RemoteAudio {
  return {
    trackId: track.sid ?? publication.trackSid,
    identity,
    mediaStreamTrack: track.mediaStreamTrack,
    attach() {
      const element = track.attach() as HTMLAudioElement;
      element.hidden = true;
      document.body.appendChild(element);
      return element;
    },
    detach: () => track.detach().forEach((element) => element.remove()),
    setReceiving: (on) => publication.setEnabled(on),
    setVolume: (volume) => track.setVolume(volume),
    setBoostContext: (context) => track.setAudioContext(context ?? undefined),
  };
}

function remoteVideoOf(track: RemoteVideoTrack, identity: string): RemoteVideo {
  return {
    identity,
    mediaStreamTrack: track.mediaStreamTrack,
    attach: (element) => void track.attach(element),
    detach: (element) => void track.detach(element),
  };
}

export function createLivekitRoom(): RoomAdapter {
  const room = new Room({ adaptiveStream: true, dynacast: true });
  const handlers = new Set<(event: RoomEvent) => void>();
  const emit = (event: RoomEvent) => handlers.forEach((handler) => handler(event));
  const micPublication = (): LocalTrackPublication | undefined =>
    room.localParticipant.getTrackPublication(Track.Source.Microphone);
  const micTrack = () => (micPublication()?.track as LocalAudioTrack | undefined) ?? null;

  room
    .on(LivekitEvent.ActiveSpeakersChanged, () => emit({ kind: 'activeSpeakersChanged' }))
    .on(LivekitEvent.LocalTrackPublished, (publication) => {
      if (publication.track?.kind === Track.Kind.Audio) {
        emit({ kind: 'localTrackPublished', track: publication.track as LocalAudioTrack });
      }
    })
    .on(LivekitEvent.LocalTrackUnpublished, (publication) => {
      if (publication.track?.kind === Track.Kind.Audio) {
        emit({ kind: 'localTrackUnpublished', track: publication.track as LocalAudioTrack });
      }
      if (publication.source === Track.Source.ScreenShare) emit({ kind: 'localScreenShareUnpublished' });
    })
    .on(LivekitEvent.TrackPublished, (publication, participant) => {
      emit({ kind: 'trackPublished' });
      if (publication.source === Track.Source.ScreenShare) {
        emit({ kind: 'screenSharePublished', identity: participant.identity });
      }
    })
    .on(LivekitEvent.TrackUnmuted, () => emit({ kind: 'trackUnmuted' }))
    .on(LivekitEvent.ParticipantConnected, (participant) =>
      emit({ kind: 'participantConnected', identity: participant.identity }),
    )
    .on(LivekitEvent.TrackSubscribed, (track: RemoteTrack, publication, participant) => {
      if (publication.source === Track.Source.ScreenShare && track.kind === Track.Kind.Video) {
        emit({
          kind: 'screenShareSubscribed',
          video: remoteVideoOf(track as RemoteVideoTrack, participant.identity),
        });
        return;
      }
      if (track.kind !== Track.Kind.Audio) return;
      askLowestPlayoutDelay(track.receiver);
      emit({
        kind: 'trackSubscribed',
        audio: remoteAudioOf(track as RemoteAudioTrack, publication, participant.identity),
      });
    })
    .on(LivekitEvent.TrackUnsubscribed, (track, publication, participant) => {
      if (publication.source === Track.Source.ScreenShare) {
        emit({ kind: 'screenShareUnsubscribed', identity: participant.identity });
        return;
      }
      emit({ kind: 'trackUnsubscribed', trackId: track.sid ?? publication.trackSid });
    })
    .on(LivekitEvent.DataReceived, (payload, participant) =>
      emit({ kind: 'dataReceived', payload, identity: participant?.identity ?? '' }),
    )
    .on(LivekitEvent.Reconnected, () => emit({ kind: 'reconnected' }))
    .on(LivekitEvent.Disconnected, (reason) =>
      emit({
        kind: 'disconnected',
        reason:
          reason === undefined
            ? undefined
            : reason === DisconnectReason.DUPLICATE_IDENTITY
              ? DUPLICATE_IDENTITY
              : String(reason),
      }),
    );

  return {
    prepareConnection: (url, token) => room.prepareConnection(url, token),
    connect: (url, token, options) =>
      room.connect(url, token, { autoSubscribe: options?.autoSubscribe ?? true }),
    disconnect: () => room.disconnect(false),
    localIdentity: () => room.localParticipant.identity,
    micTrack,
    canPublish: () => room.localParticipant.permissions?.canPublish !== false,
    async publishMic(track) {
      await room.localParticipant.publishTrack(track, { source: Track.Source.Microphone });
    },
    async unpublishMic() {
      const track = micTrack();
      if (track) await room.localParticipant.unpublishTrack(track, false);
    },
    async allowSubscribers(identities) {
      room.localParticipant.setTrackSubscriptionPermissions(
        false,
        identities.map((participantIdentity) => ({ participantIdentity, allowAll: true })),
      );
    },
    async setMicMuted(muted) {
      const track = micTrack();
      if (!track) return;
      if (muted) await track.mute();
      else await track.unmute();
    },
    upstreamPaused: () => micTrack()?.isUpstreamPaused ?? false,
    pauseUpstream: async () => void (await micTrack()?.pauseUpstream()),
    resumeUpstream: async () => void (await micTrack()?.resumeUpstream()),
    senderHasTrack: () => Boolean(micTrack()?.sender?.track),
    clearSenderTrack: async () => void (await micTrack()?.sender?.replaceTrack(null)),
    setMetadata: (text) => room.localParticipant.setMetadata(text),
    publishReliableData: (payload) =>
      room.localParticipant.publishData(new Uint8Array(payload), { reliable: true }),
    switchAudioOutput: async (deviceId) => void (await room.switchActiveDevice('audiooutput', deviceId)),
    canPlaybackAudio: () => room.canPlaybackAudio,
    startAudio: () => room.startAudio(),
    isSpeaking: (identity) =>
      identity === room.localParticipant.identity
        ? room.localParticipant.isSpeaking
        : (room.getParticipantByIdentity(identity)?.isSpeaking ?? false),
    async statistics() {
      const publisher = room.engine.pcManager?.publisher.getStats();
      if (publisher) return publisher;
      return (await micTrack()?.sender?.getStats()) ?? null;
    },
    async shareScreen({ width, height, fps, maxBitrate }) {
      await room.localParticipant.setScreenShareEnabled(
        true,
        { resolution: { width, height, frameRate: fps } },
        { videoEncoding: { maxBitrate, maxFramerate: fps }, simulcast: false },
      );
    },
    setScreenShareSubscribed(identity, subscribed) {
      room.remoteParticipants
        .get(identity)
        ?.getTrackPublication(Track.Source.ScreenShare)
        ?.setSubscribed(subscribed);
    },
    onEvent(handler) {
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
  };
}
