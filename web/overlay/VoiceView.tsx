// Who is in the voice channel, over the game: the channel's name, a badge while this user transmits, and one
// row per participant showing who speaks, whispers, is muted or deafened.
import { For, onCleanup, Show } from 'solid-js';
import { createStore, reconcile } from 'solid-js/store';
import { Avatar } from '../foundation/uiKit/Avatar';
import type { VoiceParticipant } from '../voice/realtime/presence';
import { announceReady, overlayEvents, type OverlayVoice } from './overlayEventBus';
import { onOverlayEvent } from './useOverlayEvent';

// The list lies over any game: on its own dark backing, as the HUD's cards do, its names are light enough to
// read and its badges dark enough to carry white text.
const green = '#22c55e';
const purple = '#c084fc';
const badgeGreen = '#15803d';
const badgePurple = '#7e22ce';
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

// The member's picture, or the initial of the name where there is none or it does not load, ringed by the
// participant's state and glowing while they speak.
function ParticipantPicture(props: { participant: VoiceParticipant }) {
  const p = () => props.participant;
  return (
    <Avatar
      name={p().name}
      src={p().avatar || undefined}
      size={32}
      style={{
        'box-sizing': 'border-box',
        border: `2px solid ${avatarOutline(p())}`,
        'box-shadow': speakingAloud(p()) ? `0 0 10px ${green}` : 'none',
      }}
    />
  );
}

function ParticipantRow(props: { participant: VoiceParticipant }) {
  const p = () => props.participant;
  return (
    <li data-identity={p().identity} style={{ display: 'flex', 'align-items': 'center', gap: '8px' }}>
      <ParticipantPicture participant={p()} />
      <span
        data-testid="voice-name"
        style={{
          color: nameColour(p()),
          opacity: p().isSpeaking ? 1 : 0.9,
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
        <section
          aria-label="voice"
          style={{
            color: '#fff',
            'font-size': '14px',
            padding: '6px 10px 6px 6px',
            width: 'fit-content',
            'max-width': '100%',
            'box-sizing': 'border-box',
            'border-radius': '10px',
            background: 'rgba(10, 10, 10, 0.75)',
          }}
        >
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
                  background: mode() === 'ptt' ? badgeGreen : badgePurple,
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
