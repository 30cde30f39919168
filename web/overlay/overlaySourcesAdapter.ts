// The overlay sources served from the main window's real stores. Call inside the feature stores.
import { useChannels } from '../channels/ChannelProvider';
import { useRoles } from '../channels/roles/RoleProvider';
import { rememberAlertedCall, respondToCall } from '../dispatch/cadCallHelpers';
import { pushToast } from '../foundation/feedback/toasts';
import { useI18n } from '../i18n/I18nProvider';
import { currentRobloxId, currentTeam } from '../map/currentPlayer';
import { useGpsSession } from '../map/GpsSessionProvider';
import { callMaxAgeS } from '../map/callExpiry';
import { useMapAreas } from '../map/mapAreasStore';
import { useTheme } from '../preferences/ThemeProvider';
import { bindLabel } from '../voice/keybinds/keybind';
import { useKeybinds } from '../voice/keybinds/KeybindsProvider';
import { useChat } from '../voice/realtime/ChatProvider';
import { playCue } from '../voice/sounds/cues';
import { playEventSound, playZoneFile } from '../voice/sounds/eventSounds';
import { alertToneDefaults } from '../voice/sounds/soundEvents';
import { playAlertTone } from '../voice/sounds/tones';
import { useVoice } from '../voice/VoiceProvider';
import type { OverlaySources } from './overlaySources';

export function useOverlaySources(): OverlaySources {
  const engine = useVoice();
  const chat = useChat();
  const roles = useRoles();
  const channels = useChannels();
  const keybinds = useKeybinds();
  const { t } = useI18n();
  const areas = useMapAreas();
  const gps = useGpsSession();

  const currentChannel = () => {
    const id = engine.currentChannelId();
    return id === null
      ? null
      : (channels.channels().find((item) => item.type === 'channel' && item.id === id) ?? null);
  };
  return {
    voice: {
      channelName: () => {
        const channel = currentChannel();
        return channel?.type === 'channel' ? channel.name : null;
      },
      participants: () => {
        const id = engine.currentChannelId();
        return id === null ? [] : (chat.presenceByChannel[id] ?? []);
      },
      speakingFresh: engine.speakingFresh,
      speakingIds: engine.speakingIds,
      localSpeaking: engine.localSpeaking,
      transmitting: engine.transmitting,
      muted: engine.muted,
      deafened: engine.deafened,
      whisperingTo: engine.whisperingTo,
      whisperingToUsers: engine.whisperingToUsers,
      whisperPrivate: engine.whisperPrivate,
      inputMode: engine.inputMode,
      inChannel: () => engine.currentChannelId() !== null,
    },
    realtime: {
      me: chat.me,
      players: chat.mapPlayers,
      alarms: chat.mapAlarms,
      lostSignals: chat.mapLostSignals,
      profileNames: chat.mapProfileNames,
      mapSelf: chat.mapSelf,
      qrrs: chat.qrrs,
      roadAlerts: chat.roadAlerts,
      dutyStatuses: chat.dutyStatuses,
      bolos: chat.bolos,
      callMaxAgeS,
      subscribeMap: chat.subscribeMap,
      unsubscribeMap: chat.unsubscribeMap,
      refreshMap: chat.refreshMap,
    },
    preferences: useTheme(),
    can: (flag) => roles.can(flag),
    team: currentTeam,
    gameId: currentRobloxId,
    navigating: () => gps?.navigating() ?? false,
    inDispatchChannel: () => {
      const channel = currentChannel();
      return channel?.type === 'channel' && channel.isCentralita;
    },
    respondKeyName: () => {
      const bind = keybinds.binds.respondToCall;
      return bind?.code ? bindLabel(bind) : null;
    },
    t,
    toast: (kind, key, params) => pushToast({ kind, key, params }),
    sounds: {
      playEventSound: (text, teams, volume) => void playEventSound(text, teams, volume),
      playZoneSound: (name, volume) => void playZoneFile(name, volume),
      playQrr: (volume) => playCue('qrr', volume, alertToneDefaults),
      // A BOLO has no recorded sound: the alert tone rings twice.
      playBolo: (volume) => playAlertTone({ ...alertToneDefaults, volume }),
    },
    respondToCall: (call) => respondToCall(chat, t, call, areas),
    rememberAlertedCall,
    areas,
  };
}
