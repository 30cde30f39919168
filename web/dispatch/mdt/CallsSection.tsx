// The game's active CAD calls from the map feed, newest first, for the member's team or for every team, with
// a call's place on the map, its units on scene and responding to it.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { Button } from '../../foundation/uiKit/buttons';
import { EmptyState, SectionHeader } from '../../foundation/uiKit/layout';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { callMaxAgeS } from '../../map/callExpiry';
import { MapBaseLayer } from '../../map/MapBaseLayer';
import type { ChatStore } from '../../voice/realtime/chatStore';
import { texts } from '../../voice/realtime/fields';
import {
  callAgeText,
  callLocation,
  callPosition,
  isEligible,
  isFreshCall,
  isRespondingTo,
  newestCallFirst,
  playerShownName,
  respondToCall,
  translateCallText,
  type CadCall,
  type CallAreas,
  type RespondingChat,
} from '../cadCallHelpers';
import { CallMarker } from '../CallMarker';
import { MasterDetail } from './MasterDetail';
import { ListEntry } from './mdtParts';
import { callKey, createStableCalls } from './stableCalls';

/** What the calls section reads of the realtime store and sends through it. */
export type CallsChat = RespondingChat &
  Pick<ChatStore, 'mapAlarms' | 'mapProfileNames' | 'subscribeMap' | 'unsubscribeMap'>;

const MAP_SCALE = 1.6;
const MAP_WIDTH = 320;
const MAP_HEIGHT = 180;

export function CallsSection(props: {
  narrow: boolean;
  chat: CallsChat;
  areas: CallAreas;
  officerTeam: string;
}) {
  const { t } = useI18n();
  const [teamOnly, setTeamOnly] = createSignal(true);
  const [chosen, setChosen] = createSignal<string | null>(null);
  const [nowS, setNowS] = createSignal(Date.now() / 1000);

  onMount(() => {
    props.chat.subscribeMap();
    const clock = setInterval(() => setNowS(Date.now() / 1000), 1000);
    onCleanup(() => {
      clearInterval(clock);
      props.chat.unsubscribeMap();
    });
  });

  const feed = createStableCalls(props.chat.mapAlarms);
  const shown = () =>
    feed()
      .filter((call) => !teamOnly() || isEligible(call, props.officerTeam))
      .filter((call) => isFreshCall(call, nowS(), callMaxAgeS()))
      .sort(newestCallFirst);
  const keyOf = (call: CadCall) => callKey(call, feed().indexOf(call));
  const selected = () => {
    const key = chosen();
    return key === null ? undefined : feed().find((call) => keyOf(call) === key);
  };

  const age = (call: CadCall) => callAgeText(t, call, nowS());
  const responding = (call: CadCall) => isRespondingTo(props.chat, t, call);

  const list = (
    <>
      <div class="flex items-center justify-between gap-2 p-3">
        <SectionHeader class="flex-1">{t('mdt.calls.active', { count: shown().length })}</SectionHeader>
        <label class="flex items-center gap-2 text-xs">
          {t('mdt.calls.myTeamOnly')}
          <Switch
            label={t('mdt.calls.myTeamOnly')}
            checked={teamOnly()}
            onChange={() => setTeamOnly(!teamOnly())}
          />
        </label>
      </div>
      <For
        each={shown()}
        fallback={<EmptyState title={t('mdt.calls.emptyTitle')} hint={t('mdt.calls.emptyHint')} />}
      >
        {(call) => (
          <ListEntry selected={chosen() === keyOf(call)} onClick={() => setChosen(keyOf(call))}>
            <CallMarker call={call} size={24} />
            <span data-mdt-call={keyOf(call)} class="min-w-0 flex-1">
              <span class="block truncate font-medium">{translateCallText(call.Description)}</span>
              <span class="block text-xs text-fg-muted">{age(call)}</span>
            </span>
            <Show when={responding(call)}>
              <span class="rounded-full bg-amber-500/20 px-2 py-0.5 text-xs font-semibold text-warn">
                {t('mdt.calls.responding')}
              </span>
            </Show>
          </ListEntry>
        )}
      </For>
    </>
  );

  return (
    <MasterDetail
      narrow={props.narrow}
      list={list}
      detailOpen={chosen() !== null}
      onBack={() => setChosen(null)}
      empty={{ title: t('mdt.calls.pickTitle'), hint: t('mdt.calls.pickHint') }}
      detail={
        <Show
          when={selected()}
          fallback={<EmptyState title={t('mdt.calls.endedTitle')} hint={t('mdt.calls.endedHint')} />}
        >
          {(call) => (
            <CallDetail
              call={call()}
              areas={props.areas}
              profileNames={props.chat.mapProfileNames()}
              responding={responding(call())}
              onRespond={() => respondToCall(props.chat, t, call(), props.areas)}
            />
          )}
        </Show>
      }
    />
  );
}

function CallDetail(props: {
  call: CadCall;
  areas: CallAreas;
  profileNames: unknown;
  responding: boolean;
  onRespond: () => void;
}) {
  const { t } = useI18n();
  const units = () =>
    texts(props.call.Players).map((player) => playerShownName({ Player: player }, props.profileNames));
  return (
    <section class="flex flex-col gap-4">
      <header class="flex items-center gap-3">
        <CallMarker call={props.call} size={32} />
        <h3 class="text-lg font-bold">{translateCallText(props.call.Description)}</h3>
      </header>
      <div class="text-sm">
        <span class="text-fg-muted">{t('mdt.calls.location')}: </span>
        {callLocation(props.call, props.areas) ?? t('mdt.calls.noLocation')}
      </div>
      <Show when={callPosition(props.call)}>
        {(position) => (
          <div
            data-mdt-call-map
            class="dark-surface relative max-w-full overflow-hidden rounded-lg bg-neutral-800"
            style={{ width: `${MAP_WIDTH}px`, height: `${MAP_HEIGHT}px` }}
          >
            <MapBaseLayer
              view={{
                x: MAP_WIDTH / 2 - position().x * MAP_SCALE,
                y: MAP_HEIGHT / 2 - position().y * MAP_SCALE,
                z: MAP_SCALE,
              }}
              width={MAP_WIDTH}
              height={MAP_HEIGHT}
            />
            <span class="absolute left-1/2 top-1/2 -translate-x-1/2 -translate-y-1/2">
              <CallMarker call={props.call} size={26} />
            </span>
          </div>
        )}
      </Show>
      <div>
        <SectionHeader count={units().length}>{t('mdt.calls.unitsTitle')}</SectionHeader>
        <ul class="text-sm">
          <For each={units()}>{(name) => <li>{name}</li>}</For>
        </ul>
      </div>
      <Button
        tone={props.responding ? 'warning' : 'primary'}
        class="self-start"
        onClick={() => props.onRespond()}
      >
        {props.responding ? t('mdt.calls.stopResponding') : t('mdt.calls.respond')}
      </Button>
    </section>
  );
}
