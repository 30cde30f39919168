// One be-on-the-lookout alert as the BOLO board and the pinned chat card show it: who posted it and how long
// ago, the rows that are filled, and a picture of the vehicle when one exists.
import { For, Show } from 'solid-js';
import { SecondaryButton } from '../foundation/uiKit/buttons';
import { useI18n } from '../i18n/I18nProvider';
import { useNow } from '../overlay/useNow';
import { num, text, type Frame } from '../voice/realtime/fields';
import { VehiclePicture } from './VehiclePicture';
import { hexColor } from './vehicles';

const MINUTE_MS = 60_000;

/** The age of a BOLO posted at `since`: "just now", then whole minutes, then hours and minutes. */
export function boloAge(since: number, now: number): string {
  const minutes = Math.floor((now - since) / MINUTE_MS);
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m`;
  return `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
}

export function BoloCard(props: { bolo: Frame; onClear?: () => void }) {
  const { t } = useI18n();
  const now = useNow(15_000);
  const field = (name: string) => text(props.bolo[name])?.trim() || undefined;
  const color = () => hexColor(props.bolo.vehicleColor);
  const colorLabel = () => field('vehicleColorName') ?? color();
  // The rows before the colour and after it, each only when filled.
  const filled = (rows: { key: string; value: string | undefined; mono?: boolean }[]) =>
    rows.filter((row): row is { key: string; value: string; mono?: boolean } => row.value !== undefined);
  const rowsBefore = () =>
    filled([
      { key: 'bolo.person', value: field('personDesc') },
      { key: 'bolo.vehicle', value: field('vehicleDesc') },
    ]);
  const rowsAfter = () =>
    filled([
      { key: 'bolo.plate', value: field('plate'), mono: true },
      { key: 'bolo.reason', value: field('reason') },
      { key: 'bolo.location', value: field('location') },
    ]);

  return (
    <article
      data-testid="bolo-card"
      data-bolo-id={text(props.bolo.id)}
      class="flex gap-3 rounded-lg border border-amber-500/40 bg-amber-500/5 p-3 text-sm"
    >
      <div class="min-w-0 flex-1">
        <header class="flex items-baseline justify-between gap-2">
          <span class="font-bold uppercase tracking-wide text-warn">{t('bolo.overlayLabel')}</span>
          <span class="text-xs text-fg-muted" data-testid="bolo-age">
            {boloAge(num(props.bolo.since) ?? now(), now())}
          </span>
        </header>
        <p class="text-xs text-fg-muted">{t('bolo.by', { name: text(props.bolo.createdByName) ?? '' })}</p>
        <dl class="mt-1.5 grid grid-cols-[auto_1fr] gap-x-2 gap-y-0.5">
          <For each={rowsBefore()}>{(row) => <Row label={t(row.key)} value={row.value} />}</For>
          <Show when={colorLabel()}>
            {(label) => (
              <>
                <dt class="text-fg-muted">{t('bolo.color')}</dt>
                <dd class="flex items-center gap-1.5">
                  <Show when={color()}>
                    {(hex) => (
                      <span class="size-3 rounded-sm border border-fg/20" style={{ background: hex() }} />
                    )}
                  </Show>
                  {label()}
                </dd>
              </>
            )}
          </Show>
          <For each={rowsAfter()}>
            {(row) => <Row label={t(row.key)} value={row.value} mono={row.mono} />}
          </For>
        </dl>
        <Show when={props.onClear}>
          {(clear) => (
            <SecondaryButton danger class="mt-1.5" onClick={() => clear()()}>
              {t('bolo.clear')}
            </SecondaryButton>
          )}
        </Show>
      </div>
      <VehiclePicture name={field('vehicleModel') ?? field('vehicleDesc')} color={color()} hideIfMissing />
    </article>
  );
}

function Row(props: { label: string; value: string; mono?: boolean }) {
  return (
    <>
      <dt class="text-fg-muted">{props.label}</dt>
      <dd class={props.mono ? 'font-mono' : undefined}>{props.value}</dd>
    </>
  );
}
