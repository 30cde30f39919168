// The cards of the live map: a player's details, the players of a group, and a call with its responders. Each
// is placed by the view beside its marker.
import { For, Show, type JSX, type ParentProps } from 'solid-js';
import { BodycamTile } from '../../bodycam/BodycamTile';
import { readPlayer } from '../../channels/sidebar/userLists';
import { callLocation, teamLabel, translateCallText, type CallAreas } from '../../dispatch/cadCallHelpers';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { isFrame, text, type Frame } from '../../voice/realtime/fields';
import type { MapNavigation } from './mapData';
import { playerLabel, type MapCall, type MapPlayer } from './mapLists';

interface Placed {
  left: number;
  top: number;
  /** Given the card's element, for the view to measure it. */
  ref?: (element: HTMLDivElement) => void;
}

function CardFrame(props: ParentProps<Placed & { label: string; width: number }>) {
  return (
    <div
      ref={(element) => props.ref?.(element)}
      role="dialog"
      aria-label={props.label}
      class="absolute z-20 rounded-lg bg-neutral-900/95 p-3 text-sm text-white shadow-xl"
      style={{ left: `${props.left}px`, top: `${props.top}px`, width: `${props.width}px` }}
      onPointerDown={(event) => event.stopPropagation()}
    >
      {props.children}
    </div>
  );
}

function Row(props: { label: TextKey; value: JSX.Element }) {
  const { t } = useI18n();
  return (
    <Show when={props.value !== '' && props.value !== null && props.value !== undefined}>
      <div class="flex justify-between gap-3">
        <span class="text-white/50">{t(props.label)}</span>
        <span class="text-right">{props.value}</span>
      </div>
    </Show>
  );
}

export const PLAYER_CARD_WIDTH = 240;

/** A dot in the player's team colour, before the player's name in lists. */
export const PlayerDot = (props: { player: MapPlayer }) => (
  <span style={{ color: props.player.color }}>●</span>
);

/** `bodycam` is the player's record among the bodycam sharers, when the member may watch it. */
export function PlayerCard(props: Placed & { player: MapPlayer; duty?: Frame; bodycam?: Frame }) {
  const { t } = useI18n();
  const details = () => readPlayer(props.player.frame);
  const postal = () => {
    const location = props.player.frame.Location;
    return isFrame(location) ? (text(location.PostalCode) ?? '') : '';
  };
  const wanted = () => details()?.wanted;
  return (
    <CardFrame
      ref={props.ref}
      left={props.left}
      top={props.top}
      width={PLAYER_CARD_WIDTH}
      label={props.player.name}
    >
      <div class="mb-2 font-semibold" style={{ color: props.player.color }}>
        {props.player.name}
      </div>
      <Row label="map.rowTeam" value={teamLabel(props.player.team, props.player.callsign)} />
      <Row label="map.rowCallsign" value={props.player.callsign} />
      <Row label="map.rowLocation" value={details()?.location ?? ''} />
      <Row label="map.rowPostal" value={postal()} />
      <Row
        label="map.rowWanted"
        value={wanted() ? '★'.repeat(Math.min(5, Math.max(0, Math.round(wanted()!)))) : ''}
      />
      <Show when={props.duty}>
        {(duty) => (
          <div class="mt-2 border-t border-white/10 pt-2" data-duty-block>
            <div class="font-semibold text-amber-400">{t('duty.title')}</div>
            <div>{text(duty().status)}</div>
            <div class="text-white/70">
              {[text(duty().plate), text(duty().vehicle)].filter(Boolean).join(' · ')}
            </div>
            <Show when={text(duty().vehicleColor) || text(duty().vehicleColorName)}>
              <div class="flex items-center gap-1 text-white/70">
                <span
                  class="inline-block h-3 w-3 rounded-sm"
                  style={{ background: text(duty().vehicleColor) ?? 'transparent' }}
                />
                {text(duty().vehicleColorName)}
              </div>
            </Show>
            <Show when={text(duty().notes)}>
              <div class="text-white/60">{text(duty().notes)}</div>
            </Show>
          </div>
        )}
      </Show>
      <Show when={text(props.bodycam?.userId)}>
        {(userId) => (
          <div class="mt-2 border-t border-white/10 pt-2">
            <div class="font-semibold">{t('bodycam.title')}</div>
            <BodycamTile
              userId={userId()}
              name={props.player.name}
              class="mt-1 aspect-video w-full rounded"
            />
          </div>
        )}
      </Show>
    </CardFrame>
  );
}

export function GroupCard(props: Placed & { players: MapPlayer[]; onChoose: (player: MapPlayer) => void }) {
  const { t } = useI18n();
  const label = () => t('map.playersHere', { count: props.players.length });
  return (
    <CardFrame ref={props.ref} left={props.left} top={props.top} width={PLAYER_CARD_WIDTH} label={label()}>
      <div class="mb-2 font-semibold">{label()}</div>
      <ul>
        <For each={props.players}>
          {(player) => (
            <li>
              <button
                type="button"
                class="w-full rounded px-1 text-left hover:bg-white/10"
                onClick={() => props.onChoose(player)}
              >
                <PlayerDot player={player} /> {playerLabel(player)}
              </button>
            </li>
          )}
        </For>
      </ul>
    </CardFrame>
  );
}

export interface CallCardProps extends Placed {
  call: MapCall;
  width: number;
  responders: MapPlayer[];
  areas: CallAreas;
  navigation?: MapNavigation;
  onHide: () => void;
}

export function CallCard(props: CallCardProps) {
  const { t } = useI18n();
  const title = () => t('map.callNumber', { number: props.call.callNumber ?? '' });
  const routedHere = () => {
    const destination = props.navigation?.destination();
    return destination?.callNumber !== undefined && destination.callNumber === props.call.callNumber;
  };
  const description = () => translateCallText(props.call.call.Description);
  const navigate = (navigation: MapNavigation) => {
    if (routedHere()) return navigation.stop();
    navigation.start({
      x: props.call.x,
      y: props.call.y,
      label: `# ${props.call.callNumber ?? ''} · ${description()}`,
      ...(props.call.callNumber !== null ? { callNumber: props.call.callNumber } : {}),
    });
  };
  return (
    <CardFrame ref={props.ref} left={props.left} top={props.top} width={props.width} label={title()}>
      <div class="mb-2 font-semibold" style={{ color: props.call.color }}>
        {title()}
      </div>
      <Row label="map.rowTeam" value={teamLabel(props.call.call.Team)} />
      <Row label="map.rowType" value={description()} />
      <Row label="map.rowWhere" value={callLocation(props.call.call, props.areas) ?? ''} />
      <Row label="map.rowResponding" value={props.responders.map(playerLabel).join(', ')} />
      <div class="mt-2 flex gap-2">
        <Show when={props.navigation}>
          {(navigation) => (
            <button
              type="button"
              class="rounded bg-blue-600 px-2 py-1 text-xs"
              onClick={() => navigate(navigation())}
            >
              {routedHere() ? t('map.cancelRoute') : t('map.navigate')}
            </button>
          )}
        </Show>
        <button type="button" class="rounded bg-white/10 px-2 py-1 text-xs" onClick={() => props.onHide()}>
          {t('map.hideCall')}
        </button>
      </div>
    </CardFrame>
  );
}
