// The side panel for what the road editor has selected: roads, a point, a
// place, an intersection or a roundabout, and the settings of new roads.
import { For, Match, Show, Switch } from 'solid-js';
import { pushToast } from '../../../foundation/feedback/toasts';
import { useI18n } from '../../../i18n/I18nProvider';
import { METRES_PER_PX, type RoadEdge, type RoadNode } from '../../roadNetwork';
import { roundTenth } from '../../roadGeometry';
import {
  addArmInLargestGap,
  addPort,
  chainToCurves,
  deleteIntersection,
  deleteRoundabout,
  findRoundabouts,
  flipOneWay,
  makeCircular,
  refitArm,
  refitArms,
  removeArm,
  removePort,
  setCurve,
  setEdgeFields,
  setGuide,
  toggleLight,
  toggleStop,
  toggleTurn,
  updateIntersection,
  updatePlace,
  updateRoundabout,
} from '../roadEditOps';
import type { GpsEditor } from './gpsEditorStore';
import { fieldSpeed } from './importNetwork';

export const ROAD_SPEEDS = [30, 50, 80, 100, 120] as const;
const INTERSECTION_SPEEDS = [25, 35, 45, 50] as const;
const ROUNDABOUT_SPEEDS = [20, 30, 40, 50] as const;
const MAX_ROUNDABOUT_M = 200;

/** Ports and arms are named A, B, C… in their order. */
const letter = (index: number) => String.fromCharCode(65 + index);

const chip = 'rounded px-2 py-1 text-xs bg-neutral-700 text-white hover:bg-neutral-600';
const chipOn = 'rounded px-2 py-1 text-xs bg-indigo-600 text-white';
const input = 'dark-surface w-full rounded bg-neutral-800 px-2 py-1 text-sm text-white';

function Chips(props: { values: readonly number[]; current?: number; onPick: (value: number) => void }) {
  return (
    <div class="flex flex-wrap gap-1">
      <For each={props.values}>
        {(value) => (
          <button
            type="button"
            class={props.current === value ? chipOn : chip}
            onClick={() => props.onPick(value)}
          >
            {value}
          </button>
        )}
      </For>
    </div>
  );
}

export function SelectionPanel(props: { editor: GpsEditor }) {
  const { t } = useI18n();
  const editor = props.editor;
  const selectedEdges = (): RoadEdge[] => {
    const chosen = editor.selection();
    if (chosen?.kind !== 'edges') return [];
    return editor.net().edges.filter((edge) => chosen.ids.includes(edge.id));
  };
  const ids = () => selectedEdges().map((edge) => edge.id);
  const sharedSpeed = () => {
    const speeds = new Set(selectedEdges().map((edge) => edge.speed ?? 50));
    return speeds.size === 1 ? [...speeds][0] : undefined;
  };
  const node = (): RoadNode | undefined => {
    const chosen = editor.selection();
    return chosen?.kind === 'node' ? editor.net().nodes.find((n) => n.id === chosen.id) : undefined;
  };
  const place = () => {
    const chosen = editor.selection();
    return chosen?.kind === 'place' ? editor.net().places?.find((p) => p.id === chosen.id) : undefined;
  };
  const box = () => {
    const chosen = editor.selection();
    return chosen?.kind === 'intersection'
      ? editor.net().intersections?.find((b) => b.id === chosen.id)
      : undefined;
  };
  const roundabout = () => {
    const chosen = editor.selection();
    return chosen?.kind === 'roundabout'
      ? findRoundabouts(editor.net()).find((candidate) => candidate.key === chosen.key)
      : undefined;
  };
  const change = (next: ReturnType<GpsEditor['net']>) => editor.commit(next);
  const setSpeed = (value: number) =>
    change(setEdgeFields(editor.net(), ids(), { speed: fieldSpeed(value) }));

  function toCurve() {
    const result = chainToCurves(editor.net(), ids());
    if (result.problem) {
      pushToast({ kind: 'error', key: 'settings.gps.chain.' + result.problem });
      return;
    }
    change(result.net);
    editor.setSelection(null);
    pushToast({
      key: 'settings.gps.toCurveDone',
      params: { curves: result.curves, removed: result.removedNodes },
    });
  }

  return (
    <aside
      class="flex w-64 shrink-0 flex-col gap-3 overflow-y-auto p-3 text-sm text-fg"
      data-view="gps-panel"
    >
      <Switch
        fallback={
          <section data-panel="new-road" class="flex flex-col gap-2">
            <h4 class="font-semibold">{t('settings.gps.newRoad')}</h4>
            <Chips
              values={ROAD_SPEEDS}
              current={editor.newRoad().speed ?? 50}
              onPick={(value) => editor.setNewRoad({ ...editor.newRoad(), speed: fieldSpeed(value) })}
            />
            <label class="flex items-center gap-2">
              <input
                type="checkbox"
                checked={editor.newRoad().oneWay}
                onChange={(event) =>
                  editor.setNewRoad({ ...editor.newRoad(), oneWay: event.currentTarget.checked })
                }
              />
              {t('settings.gps.oneWay')}
            </label>
          </section>
        }
      >
        <Match when={selectedEdges().length > 0}>
          <section data-panel="roads" class="flex flex-col gap-2">
            <h4 class="font-semibold">{t('settings.gps.roads', { count: selectedEdges().length })}</h4>
            <span>{t('settings.gps.speed')}</span>
            <Chips values={ROAD_SPEEDS} current={sharedSpeed()} onPick={setSpeed} />
            <input
              aria-label={t('settings.gps.speed')}
              class={input}
              type="number"
              placeholder={sharedSpeed() === undefined ? t('settings.gps.mixed') : undefined}
              value={sharedSpeed() ?? ''}
              onChange={(event) => {
                const value = Number(event.currentTarget.value);
                if (event.currentTarget.value !== '' && Number.isFinite(value)) setSpeed(value);
              }}
            />
            <span>{t('settings.gps.direction')}</span>
            <div class="flex flex-wrap gap-1">
              <button
                type="button"
                class={chip}
                onClick={() => change(setEdgeFields(editor.net(), ids(), { dir: 0 }))}
              >
                {t('settings.gps.twoWay')}
              </button>
              <button
                type="button"
                class={chip}
                onClick={() => change(setEdgeFields(editor.net(), ids(), { dir: 1 }))}
              >
                {t('settings.gps.oneWay')}
              </button>
              <button type="button" class={chip} onClick={() => change(flipOneWay(editor.net(), ids()))}>
                {t('settings.gps.flip')}
              </button>
            </div>
            <input
              aria-label={t('settings.gps.name')}
              class={input}
              placeholder={t('settings.gps.namePlaceholder')}
              value={selectedEdges().length === 1 ? (selectedEdges()[0].name ?? '') : ''}
              onChange={(event) =>
                change(
                  setEdgeFields(editor.net(), ids(), { name: event.currentTarget.value.trim() || undefined }),
                )
              }
            />
            <Show when={selectedEdges().length === 1}>
              <div class="flex gap-1">
                <For each={['a', 'b'] as const}>
                  {(end) => (
                    <button
                      type="button"
                      class={chip}
                      onClick={() => change(toggleStop(editor.net(), ids()[0], end))}
                    >
                      {t('settings.gps.stopAt', { end: end.toUpperCase() })}
                    </button>
                  )}
                </For>
              </div>
            </Show>
            <div class="flex flex-wrap gap-1">
              <button
                type="button"
                class={chip}
                onClick={() => change(setCurve(editor.net(), ids(), undefined))}
              >
                {t('settings.gps.straighten')}
              </button>
              <button type="button" class={chip} onClick={toCurve}>
                {t('settings.gps.toCurve')}
              </button>
            </div>
          </section>
        </Match>
        <Match when={node()}>
          {(chosen) => (
            <section data-panel="node" class="flex flex-col gap-2">
              <h4 class="font-semibold">{t('settings.gps.node')}</h4>
              <span>
                {roundTenth(chosen().x)}, {roundTenth(chosen().y)}
              </span>
              <span>
                {t('settings.gps.roadsHere', {
                  count: editor.net().edges.filter((edge) => edge.a === chosen().id || edge.b === chosen().id)
                    .length,
                })}
              </span>
              <label class="flex items-center gap-2">
                <input
                  type="checkbox"
                  checked={!!chosen().light}
                  onChange={() => change(toggleLight(editor.net(), chosen().id))}
                />
                {t('settings.gps.trafficLight')}
              </label>
              <span>{t('settings.gps.guide')}</span>
              <div class="flex gap-1">
                <For each={['auto', 'quiet', 'fork'] as const}>
                  {(guide) => (
                    <button
                      type="button"
                      class={(chosen().guide ?? 'auto') === guide ? chipOn : chip}
                      onClick={() =>
                        change(setGuide(editor.net(), chosen().id, guide === 'auto' ? undefined : guide))
                      }
                    >
                      {t(`settings.gps.guide${guide[0].toUpperCase()}${guide.slice(1)}`)}
                    </button>
                  )}
                </For>
              </div>
              <p class="text-xs text-fg-faint">{t('settings.gps.guideHint.' + (chosen().guide ?? 'auto'))}</p>
            </section>
          )}
        </Match>
        <Match when={place()}>
          {(chosen) => (
            <section data-panel="place" class="flex flex-col gap-2">
              <h4 class="font-semibold">{t('settings.gps.place')}</h4>
              <input
                aria-label={t('settings.gps.placeName')}
                class={input}
                value={chosen().name}
                onChange={(event) => {
                  const name = event.currentTarget.value.trim();
                  if (name) change(updatePlace(editor.net(), chosen().id, { name }));
                  else event.currentTarget.value = chosen().name;
                }}
              />
            </section>
          )}
        </Match>
        <Match when={box()}>
          {(chosen) => (
            <section data-panel="intersection" class="flex flex-col gap-2">
              <h4 class="font-semibold">{t('settings.gps.intersection')}</h4>
              <input
                aria-label={t('settings.gps.intersectionName')}
                class={input}
                value={chosen().name ?? ''}
                onChange={(event) =>
                  change(
                    updateIntersection(editor.net(), chosen().id, { name: event.currentTarget.value.trim() }),
                  )
                }
              />
              <span>{t('settings.gps.laneSpeed')}</span>
              <Chips
                values={INTERSECTION_SPEEDS}
                current={chosen().speed}
                onPick={(speed) => change(updateIntersection(editor.net(), chosen().id, { speed }))}
              />
              <label class="flex items-center gap-2">
                <input
                  type="checkbox"
                  checked={!!chosen().light}
                  onChange={(event) =>
                    change(
                      updateIntersection(editor.net(), chosen().id, { light: event.currentTarget.checked }),
                    )
                  }
                />
                {t('settings.gps.trafficLight')}
              </label>
              <span>
                {t('settings.gps.portsSummary', { in: chosen().inputs.length, out: chosen().outputs.length })}
              </span>
              <div class="flex flex-wrap gap-1">
                <button
                  type="button"
                  class={chip}
                  onClick={() => change(addPort(editor.net(), chosen().id, 'input').net)}
                >
                  {t('settings.gps.addInput')}
                </button>
                <button
                  type="button"
                  class={chip}
                  onClick={() => change(addPort(editor.net(), chosen().id, 'output').net)}
                >
                  {t('settings.gps.addOutput')}
                </button>
              </div>
              <For each={[...chosen().inputs, ...chosen().outputs]}>
                {(port) => (
                  <button
                    type="button"
                    class={chip}
                    onClick={() => change(removePort(editor.net(), chosen().id, port))}
                  >
                    {t('settings.gps.deletePort')} {port}
                  </button>
                )}
              </For>
              <span>{t('settings.gps.turnRestrictions')}</span>
              <div class="flex flex-wrap gap-1" data-view="turns">
                <For each={chosen().inputs}>
                  {(from, inIndex) => (
                    <For each={chosen().outputs}>
                      {(to, outIndex) => {
                        const blocked = () =>
                          !!chosen().blocked?.some((pair) => pair.from === from && pair.to === to);
                        const names = () => ({ from: letter(inIndex()), to: letter(outIndex()) });
                        return (
                          <button
                            type="button"
                            class={blocked() ? chip : chipOn}
                            title={t(
                              blocked() ? 'settings.gps.turnBlocked' : 'settings.gps.turnAllowed',
                              names(),
                            )}
                            onClick={() => change(toggleTurn(editor.net(), chosen().id, from, to))}
                          >
                            {names().from}→{names().to}
                          </button>
                        );
                      }}
                    </For>
                  )}
                </For>
              </div>
              <button
                type="button"
                class={chip}
                onClick={() => {
                  change(deleteIntersection(editor.net(), chosen().id));
                  editor.setSelection(null);
                }}
              >
                {t('settings.gps.deleteIntersection')}
              </button>
            </section>
          )}
        </Match>
        <Match when={roundabout()}>
          {(chosen) => (
            <section data-panel="roundabout" class="flex flex-col gap-2">
              <h4 class="font-semibold">{t('settings.gps.roundabout')}</h4>
              <span>{t('settings.gps.roundaboutArms', { count: chosen().arms.length })}</span>
              <For each={chosen().arms}>
                {(_, index) => (
                  <div class="flex items-center gap-1">
                    <span class="flex-1">{t('settings.gps.roundaboutArm', { letter: letter(index()) })}</span>
                    <button
                      type="button"
                      class={chip}
                      onClick={() => change(refitArm(editor.net(), chosen(), index()))}
                    >
                      {t('settings.gps.roundaboutRefitArm')}
                    </button>
                    <button
                      type="button"
                      class={chip}
                      onClick={() => change(removeArm(editor.net(), chosen(), index()))}
                    >
                      {t('settings.gps.deleteArm')}
                    </button>
                  </div>
                )}
              </For>
              <button
                type="button"
                class={chip}
                onClick={() => {
                  const added = addArmInLargestGap(editor.net(), chosen());
                  change(added.net);
                  editor.setSelection({ kind: 'roundabout', key: added.key });
                }}
              >
                {t('settings.gps.addArm')}
              </button>
              <span>{t('settings.gps.speed')}</span>
              <Chips
                values={ROUNDABOUT_SPEEDS}
                onPick={(speed) => change(updateRoundabout(editor.net(), chosen(), { speed }))}
              />
              <input
                aria-label={t('settings.gps.roundaboutRadius')}
                class={input}
                type="number"
                value={Math.round(chosen().r * METRES_PER_PX)}
                onChange={(event) => {
                  const metres = Math.min(MAX_ROUNDABOUT_M, Number(event.currentTarget.value));
                  if (metres > 0)
                    change(updateRoundabout(editor.net(), chosen(), { r: metres / METRES_PER_PX }));
                }}
              />
              <div class="flex flex-wrap gap-1">
                <button
                  type="button"
                  class={chip}
                  onClick={() => change(makeCircular(editor.net(), chosen()))}
                >
                  {t('settings.gps.roundaboutCircular')}
                </button>
                <button type="button" class={chip} onClick={() => change(refitArms(editor.net(), chosen()))}>
                  {t('settings.gps.roundaboutRefit')}
                </button>
                <button
                  type="button"
                  class={chip}
                  onClick={() => {
                    change(deleteRoundabout(editor.net(), chosen()));
                    editor.setSelection(null);
                  }}
                >
                  {t('settings.gps.deleteRoundabout')}
                </button>
              </div>
            </section>
          )}
        </Match>
      </Switch>
    </aside>
  );
}
