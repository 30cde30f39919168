// The call this user responds to: its number, what and where, how far away, and how long ago it began.
import { Show } from 'solid-js';
import { formatElapsed } from './formatElapsed';
import { overlayEvents, type OverlayResponding } from './overlayEventBus';
import { useNow } from './useNow';
import { useOverlayEvent } from './useOverlayEvent';

export function formatDistance(metres: number): string {
  return metres >= 1000 ? `${(metres / 1000).toFixed(1)} km` : `${Math.round(metres)} m`;
}

const pinPath = 'M12 21s-6-5.5-6-11a6 6 0 0 1 12 0c0 5.5-6 11-6 11zm0-9a2 2 0 1 0 0-4 2 2 0 0 0 0 4z';

export function RespondingCard() {
  const responding = useOverlayEvent<OverlayResponding | null>(overlayEvents.responding, 'responding');
  const now = useNow(5000);
  return (
    <Show when={responding()}>
      {(r) => (
        <div
          data-testid="responding-card"
          style={{
            color: '#fff',
            background: 'rgba(10, 10, 10, 0.8)',
            border: `2px solid ${r().color}99`,
            'border-radius': '10px',
            padding: '8px 10px',
            'font-size': '13px',
          }}
        >
          <div style={{ 'font-weight': 700 }}>
            {r().labels.responding} #{r().callNumber}
          </div>
          <div>{r().description}</div>
          <div style={{ display: 'flex', 'align-items': 'center', gap: '4px', opacity: 0.85 }}>
            <svg aria-hidden="true" width="12" height="12" viewBox="0 0 24 24" fill="currentColor">
              <path d={pinPath} />
            </svg>
            {r().location}
          </div>
          <div style={{ display: 'flex', gap: '10px', opacity: 0.85 }}>
            <Show when={r().distanceM !== null}>
              <span>
                {formatDistance(r().distanceM!)} {r().labels.away}
              </span>
            </Show>
            <Show when={r().startedAt !== undefined}>
              <span>{r().labels.ago.replace('{time}', formatElapsed((now() - r().startedAt!) / 1000))}</span>
            </Show>
          </div>
        </div>
      )}
    </Show>
  );
}
