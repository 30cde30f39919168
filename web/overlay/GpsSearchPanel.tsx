// The GPS view's destination search: the places of the network filtered by the search text, nearest first, and
// the way into pick mode; in pick mode, the buttons that send the picked point or go back to the list.
import { For, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import type { Place } from './gpsGuidance';

const panel = {
  position: 'absolute',
  inset: '6px',
  background: 'rgba(9, 19, 34, 0.94)',
  color: '#fff',
  'border-radius': '10px',
  padding: '6px',
  display: 'flex',
  'flex-direction': 'column',
  gap: '4px',
  overflow: 'hidden',
} as const;

export function GpsPlaceList(props: {
  places: readonly Place[];
  anyPlace: boolean;
  query: string;
  font: number;
  onQuery: (text: string) => void;
  onChoose: (place: Place) => void;
  onPick: () => void;
  onClose: () => void;
}) {
  const { t } = useI18n();
  return (
    <div data-gps-search-panel style={{ ...panel, 'font-size': `${props.font}px` }}>
      <div style={{ display: 'flex', gap: '4px', 'align-items': 'center' }}>
        <strong style={{ flex: '1' }}>{t('gps.whereTo')}</strong>
        <button type="button" data-close-search onClick={() => props.onClose()}>
          {t('gps.close')}
        </button>
      </div>
      <input
        data-search-text
        ref={(input) => queueMicrotask(() => input.focus())}
        value={props.query}
        placeholder={t('gps.searchPlaces')}
        onInput={(event) => props.onQuery(event.currentTarget.value)}
        class="rounded bg-white/10 px-2 py-0.5 text-white"
      />
      <button type="button" data-pick-on-map onClick={() => props.onPick()} class="text-left text-blue-300">
        {t('gps.pickOnMap')}
      </button>
      <div style={{ overflow: 'auto', flex: '1' }}>
        <For
          each={props.places}
          fallback={
            <div style={{ opacity: 0.7 }}>{t(props.anyPlace ? 'gps.noMatches' : 'gps.noPlaces')}</div>
          }
        >
          {(place) => (
            <button
              type="button"
              data-place={place.name}
              onClick={() => props.onChoose(place)}
              class="block w-full text-left"
            >
              {place.name}
            </button>
          )}
        </For>
      </div>
    </div>
  );
}

export function GpsPickBar(props: { font: number; onGo: () => void; onCancel: () => void }) {
  const { t } = useI18n();
  return (
    <div
      data-pick-bar
      style={{
        position: 'absolute',
        left: '6px',
        right: '6px',
        bottom: '6px',
        display: 'flex',
        gap: '6px',
        'align-items': 'center',
        'font-size': `${props.font}px`,
        color: '#fff',
      }}
    >
      <span style={{ flex: '1', 'text-shadow': '0 1px 2px #000' }}>{t('gps.pickHint')}</span>
      <button
        type="button"
        data-cancel-pick
        onClick={() => props.onCancel()}
        class="rounded bg-black/60 px-2"
      >
        {t('common.cancel')}
      </button>
      <button type="button" data-go-here onClick={() => props.onGo()} class="rounded bg-blue-600 px-2">
        {t('gps.goHere')}
      </button>
    </div>
  );
}
