// The live map's toolbar, in its order: title, players online, hidden calls, road alerts, grouping, civilians, map style,
// zoom, reset and close. The embedded map leaves out the count of players, the zoom buttons and the close
// button, which its host window has.
import { Show } from 'solid-js';
import { hiddenCalls, showHiddenCalls } from '../../dispatch/cadCallHelpers';
import { useI18n } from '../../i18n/I18nProvider';
import { mapStyle, setMapStyle } from '../mapImageCache';
import { GroupingMenu } from './GroupingMenu';
import { BUTTON_ZOOM } from './mapCamera';
import type { MapCameraControl } from './mapCameraControl';
import type { MapPlayer } from './mapLists';
import { MapSearch } from './MapSearch';

const buttonClass = 'whitespace-nowrap rounded-md bg-black/60 px-2 py-1 text-sm text-white hover:bg-black/80';
// The two map styles are one control: their buttons touch, as a pair.
const firstOfPair = `${buttonClass} rounded-r-none`;
const secondOfPair = `${buttonClass} rounded-l-none border-l border-white/20`;

export interface MapToolbarProps {
  embedded: boolean;
  onClose?: () => void;
  players: MapPlayer[];
  onChoosePlayer: (player: MapPlayer) => void;
  camera: MapCameraControl;
  canViewCivilians: boolean;
  showCivilians: boolean;
  onShowCivilians: (shown: boolean) => void;
  /** The road-alert panel's button, for members who manage alerts. */
  roadAlerts?: { open: boolean; onToggle: () => void };
}

export function MapToolbar(props: MapToolbarProps) {
  const { t } = useI18n();
  const hidden = () => hiddenCalls().size;
  return (
    <div
      data-map-toolbar
      class="absolute left-2 right-2 top-2 z-30 flex flex-wrap items-center gap-2"
      onPointerDown={(event) => event.stopPropagation()}
      onDblClick={(event) => event.stopPropagation()}
      onWheel={(event) => event.stopPropagation()}
    >
      <h2 class="text-base font-semibold text-white drop-shadow">{t('map.liveMap')}</h2>
      <Show when={!props.embedded}>
        <span class="text-sm text-white/70">
          {t(props.players.length === 1 ? 'map.playersOnlineOne' : 'map.playersOnlineMany', {
            count: props.players.length,
          })}
        </span>
      </Show>
      <Show when={hidden() > 0}>
        <button type="button" class={buttonClass} title={t('map.showHidden')} onClick={showHiddenCalls}>
          {t(hidden() === 1 ? 'map.hiddenCallsOne' : 'map.hiddenCallsMany', { count: hidden() })}
        </button>
      </Show>
      <MapSearch players={props.players} onChoose={props.onChoosePlayer} />
      {/* Wraps rather than running off a narrow window (a phone, a small pop-out). */}
      <div class="ml-auto flex flex-wrap items-center justify-end gap-2">
        <Show when={props.roadAlerts}>
          {(alerts) => (
            <button
              type="button"
              class={buttonClass}
              aria-pressed={alerts().open}
              onClick={() => alerts().onToggle()}
            >
              {t('roadAlert.button')}
            </button>
          )}
        </Show>
        <GroupingMenu />
        <Show when={props.canViewCivilians}>
          <button
            type="button"
            class={buttonClass}
            title={t('map.civiliansToggle')}
            aria-pressed={props.showCivilians}
            onClick={() => props.onShowCivilians(!props.showCivilians)}
          >
            {t('map.civilians')}
          </button>
        </Show>
        <div role="group" aria-label={t('map.styleLabel')} class="flex">
          <button
            type="button"
            class={firstOfPair}
            aria-pressed={mapStyle() === 'plain'}
            onClick={() => setMapStyle('plain')}
          >
            {t('map.stylePlain')}
          </button>
          <button
            type="button"
            class={secondOfPair}
            aria-pressed={mapStyle() === 'postals'}
            onClick={() => setMapStyle('postals')}
          >
            {t('map.stylePostals')}
          </button>
        </div>
        <Show when={!props.embedded}>
          <button
            type="button"
            class={buttonClass}
            aria-label="+"
            onClick={() => props.camera.zoomButton(BUTTON_ZOOM)}
          >
            +
          </button>
          <button
            type="button"
            class={buttonClass}
            aria-label="−"
            onClick={() => props.camera.zoomButton(1 / BUTTON_ZOOM)}
          >
            −
          </button>
        </Show>
        <button type="button" class={buttonClass} onClick={() => props.camera.reset()}>
          {t('map.reset')}
        </button>
        <Show when={!props.embedded && props.onClose}>
          {(close) => (
            <button
              type="button"
              class={buttonClass}
              aria-label={t('common.close')}
              onClick={() => close()()}
            >
              ×
            </button>
          )}
        </Show>
      </div>
    </div>
  );
}
