// The form a BOLO manager posts a new BOLO with: person, vehicle (with the registered models as suggestions),
// plate (upper case, looked up among the registered vehicles), location, colour and reason. A location alone
// is not a BOLO; while the realtime socket is down nothing can be posted, and what was typed stays.
import { createSignal, createUniqueId, For, Show } from 'solid-js';
import { Button, SecondaryButton } from '../foundation/uiKit/buttons';
import { Field, TextInput } from '../foundation/uiKit/fields';
import { cx, fieldClass, focusRing } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import type { BoloChat } from './dispatchChat';
import { createVehicleLookup } from './vehicleLookup';
import { modelNames } from './vehicles';

/** The swatches a poster picks the vehicle's colour from; the name sent is the poster's translation of the key. */
export const boloPalette = [
  ['black', '#111111'],
  ['white', '#f5f5f5'],
  ['grey', '#6b7280'],
  ['silver', '#c0c0c0'],
  ['red', '#dc2626'],
  ['blue', '#2563eb'],
  ['green', '#16a34a'],
  ['yellow', '#facc15'],
  ['orange', '#f97316'],
  ['brown', '#78350f'],
  ['beige', '#d6c7a1'],
  ['purple', '#7c3aed'],
] as const;

interface ChosenColor {
  hex: string;
  name?: string;
}

export function BoloForm(props: {
  chat: BoloChat;
  listVehicles: () => Promise<unknown>;
  onDone: () => void;
}) {
  const { t } = useI18n();
  const vehicleId = createUniqueId();
  const [person, setPerson] = createSignal('');
  const [vehicle, setVehicle] = createSignal('');
  const [plate, setPlate] = createSignal('');
  const [location, setLocation] = createSignal('');
  const [reason, setReason] = createSignal('');
  const [color, setColor] = createSignal<ChosenColor | null>(null);
  const [plateModel, setPlateModel] = createSignal<string | undefined>();
  const { vehicles, lookUp } = createVehicleLookup(props.listVehicles, (found) => {
    setPlateModel(found.name);
    if (found.colorHex) setColor({ hex: found.colorHex, name: found.colorName });
    if (vehicle().trim() === '') setVehicle(found.name);
  });
  const models = () => modelNames(vehicles());

  function typePlate(typed: string) {
    const upper = typed.toUpperCase();
    setPlate(upper);
    lookUp(upper);
  }

  const isSelected = (hex: string) => color()?.hex.toLowerCase() === hex;
  const pick = (key: string, hex: string) =>
    setColor(isSelected(hex) ? null : { hex, name: t(`bolo.colors.${key}`) });

  const hasSubject = () => [person(), vehicle(), plate(), reason()].some((value) => value.trim() !== '');
  const canSend = () => props.chat.connected();

  function create() {
    const trimmed = (value: string) => value.trim() || undefined;
    const vehicleText = vehicle().trim().toLowerCase();
    const chosen = color();
    props.chat.createBolo({
      personDesc: trimmed(person()),
      vehicleDesc: trimmed(vehicle()),
      vehicleColor: chosen?.hex,
      vehicleColorName: chosen?.name,
      vehicleModel: models().find((model) => model.toLowerCase() === vehicleText) ?? plateModel(),
      plate: trimmed(plate()),
      reason: trimmed(reason()),
      location: trimmed(location()),
    });
    props.onDone();
  }

  return (
    <form
      data-testid="bolo-form"
      class="flex flex-col gap-2 rounded-lg border border-fg/10 p-3"
      onSubmit={(event) => event.preventDefault()}
    >
      <TextInput label={t('bolo.person')} value={person()} onInput={setPerson} />
      <Field id={vehicleId} label={t('bolo.vehicle')}>
        <input
          id={vehicleId}
          type="text"
          list={`${vehicleId}-models`}
          value={vehicle()}
          onInput={(event) => setVehicle(event.currentTarget.value)}
          class={fieldClass}
        />
        <datalist id={`${vehicleId}-models`}>
          <For each={models()}>{(model) => <option value={model} />}</For>
        </datalist>
      </Field>
      <TextInput label={t('bolo.plate')} value={plate()} onInput={typePlate} />
      <TextInput label={t('bolo.location')} value={location()} onInput={setLocation} />
      <div role="group" aria-label={t('bolo.color')} class="flex flex-wrap items-center gap-1.5">
        <For each={boloPalette}>
          {([key, hex]) => (
            <button
              type="button"
              title={t(`bolo.colors.${key}`)}
              aria-label={t(`bolo.colors.${key}`)}
              aria-pressed={isSelected(hex)}
              onClick={() => pick(key, hex)}
              style={{ background: hex }}
              class={cx(
                'size-6 rounded-full border border-fg/20',
                isSelected(hex) && 'ring-2 ring-sky-500 ring-offset-1',
                focusRing,
              )}
            />
          )}
        </For>
        <SecondaryButton onClick={() => setColor(null)}>{t('bolo.colorClear')}</SecondaryButton>
        <Show when={color()}>
          {(chosen) => <span data-testid="bolo-color">{chosen().name ?? chosen().hex}</span>}
        </Show>
      </div>
      <TextInput label={t('bolo.reason')} value={reason()} onInput={setReason} />
      <div class="flex justify-end gap-2">
        <SecondaryButton onClick={() => props.onDone()}>{t('bolo.cancel')}</SecondaryButton>
        <Button
          disabled={!canSend() || !hasSubject()}
          title={canSend() ? undefined : t('chat.reconnecting')}
          onClick={create}
        >
          {t('bolo.create')}
        </Button>
      </div>
    </form>
  );
}
