// Who is in the voice channel, over the game: the channel's name, a badge while this user transmits, and one
// row per participant showing who speaks, whispers, is muted or deafened.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { createStore, reconcile } from 'solid-js/store';
import { avatarColours } from '../foundation/uiKit/Avatar';
import type { VoiceParticipant } from '../voice/realtime/presence';
import { announceReady, overlayEvents, type OverlayVoice } from './overlayEventBus';
import { onOverlayEvent } from './useOverlayEvent';

const green = '#22c55e';
const purple = '#a855f7';
const red = '#ef4444';

const speakingAloud = (p: VoiceParticipant) => p.isSpeaking && !p.isMuted;

function avatarOutline(p: VoiceParticipant): string {
  if (p.isDeafened || p.isMuted) return red;
  return p.isSpeaking ? green : '#262626';
}

function nameColour(p: VoiceParticipant): string {
  if (speakingAloud(p)) return green;
  return p.isWhisper ? purple : '#ffffff';
}

function CrossedIcon(props: { label: string; path: string }) {
  return (
    <svg
      role="img"
      aria-label={props.label}
      width="16"
      height="16"
      viewBox="0 0 24 24"
      fill="none"
      stroke={red}
    >
      <path d={props.path} stroke-width="2" stroke-linecap="round" />
      <path d="M3 3l18 18" stroke-width="2" stroke-linecap="round" />
    </svg>
  );
}

const headsetPath = 'M4 15v-3a8 8 0 0 1 16 0v3M4 15h3v5H4zM17 15h3v5h-3z';
const microphonePath = 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5 11a7 7 0 0 0 14 0M12 18v3';

// The member's picture, or the initial of the name on the name's colours where there is none or it does not
// load: never a broken-picture sign over the game.
function ParticipantPicture(props: { participant: VoiceParticipant }) {
  const p = () => props.participant;
  const [failed, setFailed] = createSignal<string | null>(null);
  const ring = () => ({
    width: '32px',
    height: '32px',
    'flex-shrink': 0,
    'box-sizing': 'border-box' as const,
    'border-radius': '50%',
    border: `2px solid ${avatarOutline(p())}`,
    'box-shadow': speakingAloud(p()) ? `0 0 10px ${green}` : 'none',
  });
  const initial = () => {
    const colours = avatarColours(p().name);
    return {
      ...ring(),
      display: 'inline-flex',
      'align-items': 'center',
      'justify-content': 'center',
      background: colours.background,
      color: colours.text,
      'font-weight': 700,
      'font-size': '14px',
    };
  };
  return (
    <Show
      when={p().avatar && failed() !== p().avatar}
      fallback={
        <span data-testid="voice-avatar" role="img" aria-label={p().name} style={initial()}>
          {[...(p().name.trim() || '?')][0].toUpperCase()}
        </span>
      }
    >
      <img
        alt=""
        src={p().avatar}
        width="32"
        height="32"
        data-testid="voice-avatar"
        onError={() => setFailed(p().avatar)}
        style={{ ...ring(), background: '#171717' }}
      />
    </Show>
  );
}

function ParticipantRow(props: { participant: VoiceParticipant }) {
  const p = () => props.participant;
  return (
    <li
      data-identity={p().identity}
      style={{ display: 'flex', 'align-items': 'center', gap: '8px', opacity: p().isSpeaking ? 1 : 0.9 }}
    >
      <ParticipantPicture participant={p()} />
      <span
        data-testid="voice-name"
        style={{
          color: nameColour(p()),
          'font-style': !speakingAloud(p()) && p().isWhisper ? 'italic' : 'normal',
          'text-shadow': '0 1px 2px #000',
        }}
      >
        {p().name}
      </span>
      <Show
        when={p().isDeafened}
        fallback={
          <Show when={p().isMuted}>
            <CrossedIcon label="muted" path={microphonePath} />
          </Show>
        }
      >
        <CrossedIcon label="deafened" path={headsetPath} />
      </Show>
    </li>
  );
}

// The main window sends the voice state whenever it changes, so one announcement is enough. Each payload is
// merged into the shown one by identity, so a participant's row is kept and only its changes repaint.
export function VoiceView() {
  const [state, setState] = createStore<{ voice: OverlayVoice | null }>({ voice: null });
  let mounted = true;
  let stopAnnouncing = () => undefined as void;
  onCleanup(() => {
    mounted = false;
    stopAnnouncing();
  });
  void onOverlayEvent<OverlayVoice>(overlayEvents.voice, (payload) => {
    setState('voice', reconcile(payload, { key: 'identity' }));
  }).then(() => {
    if (mounted) stopAnnouncing = announceReady('voice', () => true);
  });

  return (
    <Show when={state.voice}>
      {(v) => (
        <section aria-label="voice" style={{ color: '#fff', 'font-size': '14px', padding: '6px' }}>
          <Show when={v().showChannel && v().channelName}>
            <h2 style={{ 'font-weight': 600, margin: '0 0 6px', 'text-shadow': '0 1px 2px #000' }}>
              {v().channelName}
            </h2>
          </Show>
          <Show when={v().transmitting}>
            {(mode) => (
              <div
                role="status"
                data-mode={mode()}
                class="animate-pulse"
                style={{
                  display: 'inline-block',
                  padding: '2px 8px',
                  'border-radius': '9999px',
                  'margin-bottom': '6px',
                  background: mode() === 'ptt' ? green : purple,
                  color: '#fff',
                }}
              >
                {v().transmittingLabel}
              </div>
            )}
          </Show>
          <ul style={{ display: 'flex', 'flex-direction': 'column', gap: '4px', margin: 0, padding: 0 }}>
            <For each={v().participants}>{(participant) => <ParticipantRow participant={participant} />}</For>
          </ul>
        </section>
      )}
    </Show>
  );
}
