// One session of a member holds the realtime connection at a time. When another holds it, the member is asked
// whether this one takes it over; a session taken over stays offline, naming where the other runs, until the
// member reconnects it, and then joins again the channel it was in.
import { createSignal, type Setter } from 'solid-js';
import { confirmDialog } from '../../foundation/feedback/confirm';
import type { ChannelToRejoin } from '../channelToRejoin';
import type { RealtimeVoice } from './chatStoreOptions';
import { text, type Frame } from './fields';
import type { ServiceSocket } from './serviceSocket';

const placeNames: Record<string, string> = { desktop: 'el escritorio', mobile: 'el móvil', web: 'la web' };

/** Where another session of the member runs, as the take-over texts name it. */
export function placeText(frame: Frame): string {
  const label = text(frame.label)?.trim();
  if (label) return label;
  return placeNames[text(frame.where) ?? ''] ?? 'otro dispositivo';
}

export interface TakeoverParts {
  socket: ServiceSocket;
  voice: RealtimeVoice;
  setConnected: Setter<boolean>;
  channelToRejoin?: ChannelToRejoin;
}

export function createSessionTakeover({ socket, voice, setConnected, channelToRejoin }: TakeoverParts) {
  const [takenOverBy, setTakenOverBy] = createSignal<string | null>(null);
  let takeoverRequested = false;
  let rejoinChannel: string | null = channelToRejoin?.take() ?? null;

  function receiveConflict(frame: Frame) {
    if (takeoverRequested) {
      takeoverRequested = false;
      socket.allowReconnect();
      socket.send({ t: 'platform_takeover' });
      return;
    }
    socket.holdOff();
    const asked = socket.current();
    void confirmDialog({
      titleKey: 'chat.takeoverTitle',
      messageKey: 'chat.takeoverMessage',
      confirmKey: 'chat.takeoverConfirm',
      params: { where: placeText(frame) },
    }).then((yes) => {
      if (socket.current() !== asked || socket.disposed()) return;
      if (yes) {
        socket.allowReconnect();
        socket.send({ t: 'platform_takeover' });
      } else {
        socket.send({ t: 'platform_cancel' });
        socket.drop();
      }
    });
  }

  function receiveTakenOver(frame: Frame) {
    socket.holdOff();
    setConnected(false);
    setTakenOverBy(placeText(frame));
    rejoinChannel = voice.currentChannelId() ?? rejoinChannel;
    void voice.leaveChannel();
  }

  return {
    takenOverBy,
    handlers: { platform_conflict: receiveConflict, platform_taken_over: receiveTakenOver },
    /** The service greeted this session: it holds the connection, and goes back to the channel it left. */
    greeted() {
      takeoverRequested = false;
      setTakenOverBy(null);
      if (rejoinChannel) {
        const channel = rejoinChannel;
        rejoinChannel = null;
        void voice.joinChannel(channel);
      }
    },
    /** Connects anew, taking the connection over from any other session of the member. */
    reconnect() {
      takeoverRequested = true;
      socket.allowReconnect();
      socket.restart();
    },
    /** Keeps the channel to join again for the application's next start in this sign-in. */
    keepChannel() {
      channelToRejoin?.keep(voice.currentChannelId() ?? rejoinChannel);
    },
  };
}
