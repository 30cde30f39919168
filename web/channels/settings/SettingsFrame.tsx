// What the channel and category settings dialogs share: the frame with its two tabs and the fields of the
// overview that both have (name, icon with a preview, colour with a reset).
import { createSignal, Show, type JSX } from 'solid-js';
import { Modal } from '../../foundation/feedback';
import { Button, ColorField, SecondaryButton, TabButton, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { ChannelIcon } from '../ChannelIcon';

/** The colour shown while none is set. */
export const DEFAULT_COLOUR = '#9ca3af';

type Tab = 'overview' | 'permissions';

export function SettingsFrame(props: {
  title: string;
  tabKeys: Record<Tab, TextKey>;
  onClose: () => void;
  onSave: () => void;
  overview: () => JSX.Element;
  permissions: () => JSX.Element;
}): JSX.Element {
  const { t } = useI18n();
  const [tab, setTab] = createSignal<Tab>('overview');
  const tabButton = (id: Tab) => (
    <TabButton
      label={t(props.tabKeys[id])}
      active={tab() === id}
      controls={`settings-${id}`}
      onClick={() => setTab(id)}
    />
  );
  return (
    <Modal
      isOpen
      onClose={props.onClose}
      title={props.title}
      footer={
        <>
          <SecondaryButton onClick={props.onClose}>{t('common.cancel')}</SecondaryButton>
          <Button onClick={props.onSave}>{t('chcfg.save')}</Button>
        </>
      }
    >
      <div role="tablist" class="-mt-2 mb-3 flex gap-1 border-b border-fg/10">
        {tabButton('overview')}
        {tabButton('permissions')}
      </div>
      {/* Both panels stay mounted, so edits of the overview survive a look at the permissions. */}
      <div id="settings-overview" role="tabpanel" hidden={tab() !== 'overview'} class="flex flex-col gap-4">
        {props.overview()}
      </div>
      <Show when={tab() === 'permissions'}>
        <div id="settings-permissions" role="tabpanel" class="max-h-[60vh] overflow-y-auto">
          {props.permissions()}
        </div>
      </Show>
    </Modal>
  );
}

/** The icon text with its preview: a picture for an image address, else the text itself. */
export function IconField(props: {
  value: string;
  onInput: (text: string) => void;
  texts?: { label: TextKey; placeholder: TextKey; hint: TextKey };
}): JSX.Element {
  const { t } = useI18n();
  const texts = () =>
    props.texts ?? { label: 'chcfg.icon', placeholder: 'chcfg.iconPh', hint: 'chcfg.iconHelp' };
  return (
    <div class="flex items-end gap-3">
      <TextInput
        class="flex-1"
        label={t(texts().label)}
        placeholder={t(texts().placeholder)}
        hint={t(texts().hint)}
        value={props.value}
        onInput={props.onInput}
      />
      <div class="mb-7 flex size-9 shrink-0 items-center justify-center rounded-md bg-fg/5">
        <ChannelIcon channel={{ icon: props.value.trim() || null, color: null }} fallback={<span />} />
      </div>
    </div>
  );
}

/** A colour that may be unset (null: the default), with a reset while it is set. */
export function ColourChoice(props: { value: string | null; onChange: (colour: string | null) => void }) {
  const { t } = useI18n();
  return (
    <ColorField
      label={t('chcfg.color')}
      customLabel={t('chcfg.color')}
      value={props.value ?? DEFAULT_COLOUR}
      onInput={(colour) => props.onChange(colour)}
      onReset={props.value === null ? undefined : () => props.onChange(null)}
      resetLabel={t('sidebar.resetDefault')}
    />
  );
}
