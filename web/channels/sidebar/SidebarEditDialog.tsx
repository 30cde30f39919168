// The small dialog that creates categories and channels, renames a category and sets a channel's status.
import { createSignal, Match, Show, Switch } from 'solid-js';
import { Modal } from '../../foundation/feedback';
import { Button, ColorField, SecondaryButton, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { userLimitOf, type ChannelItem, type SeparatorItem } from '../channelTree';
import { useChannels } from '../ChannelProvider';
import { DEFAULT_COLOUR, IconField } from '../settings/SettingsFrame';
import { STATUS_MAX } from './participantLook';

export type EditRequest =
  | { kind: 'createCategory'; parentId: string | null }
  | { kind: 'createChannel'; categoryId: string | null }
  | { kind: 'editCategory'; category: SeparatorItem }
  | { kind: 'status'; channel: ChannelItem; text: string };

const titleOf = (request: EditRequest) => {
  switch (request.kind) {
    case 'createCategory':
      return request.parentId === null ? 'sidebar.createCategory' : 'sidebar.createSubcategory';
    case 'createChannel':
      return 'sidebar.createChannel';
    case 'editCategory':
      return 'sidebar.editCategory';
    case 'status':
      return 'sidebar.setStatus';
  }
};

export function SidebarEditDialog(props: { request: EditRequest; onClose: () => void }) {
  const { t } = useI18n();
  const store = useChannels();
  const chat = useChat();
  const request = props.request;
  const start = request.kind === 'editCategory' ? request.category : null;
  const [text, setText] = createSignal(
    request.kind === 'status' ? request.text : request.kind === 'editCategory' ? request.category.label : '',
  );
  const [limit, setLimit] = createSignal('0');
  const [icon, setIcon] = createSignal(start?.icon ?? '');
  const [colour, setColour] = createSignal<string | null>(start?.color ?? null);
  const isCategory = request.kind === 'createCategory' || request.kind === 'editCategory';

  function save() {
    const name = text().trim();
    if (request.kind === 'status') {
      chat.setChannelStatus(request.channel.id, name);
      return props.onClose();
    }
    if (name === '') return;
    const trimmedIcon = icon().trim() || null;
    if (request.kind === 'createCategory')
      void store.addCategory(name, request.parentId, colour(), trimmedIcon);
    else if (request.kind === 'createChannel')
      void store.addChannel(request.categoryId, name, userLimitOf(limit()));
    else void store.updateCategory(request.category.id, { name, color: colour(), icon: trimmedIcon });
    props.onClose();
  }
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter') save();
  };

  return (
    <Modal
      isOpen
      onClose={props.onClose}
      title={t(titleOf(request))}
      footer={
        <>
          <SecondaryButton onClick={props.onClose}>{t('common.cancel')}</SecondaryButton>
          <Button onClick={save}>{t('common.save')}</Button>
        </>
      }
    >
      <div class="flex flex-col gap-4" data-dialog="sidebar-edit">
        <Switch>
          <Match when={request.kind === 'status'}>
            <TextInput
              label={t('sidebar.status')}
              hint={t('sidebar.statusHint')}
              placeholder={t('sidebar.statusPlaceholder')}
              maxLength={STATUS_MAX}
              value={text()}
              onInput={setText}
              onKeyDown={onKeyDown}
            />
          </Match>
          <Match when={true}>
            <TextInput label={t('sidebar.name')} value={text()} onInput={setText} onKeyDown={onKeyDown} />
          </Match>
        </Switch>
        <Show when={request.kind === 'createChannel'}>
          <TextInput
            label={t('sidebar.userLimit')}
            value={limit()}
            onInput={setLimit}
            onKeyDown={onKeyDown}
          />
        </Show>
        <Show when={isCategory}>
          <IconField
            value={icon()}
            onInput={setIcon}
            texts={{
              label: 'sidebar.categoryIcon',
              placeholder: 'sidebar.iconPlaceholder',
              hint: 'sidebar.iconHelp',
            }}
          />
          <ColorField
            label={`${t('sidebar.color')}: ${colour() ?? t('sidebar.defaultColor')}`}
            customLabel={t('sidebar.color')}
            value={colour() ?? DEFAULT_COLOUR}
            onInput={setColour}
            onReset={() => setColour(null)}
            resetLabel={t('sidebar.resetDefault')}
          />
        </Show>
      </div>
    </Modal>
  );
}
