// Issuing a fine to a sample citizen: the recipient, the catalogue with its chapter filter, search and common
// combinations, the charged articles with the amounts the officer enters, the totals, and the submission.
import { createSignal, For, Show, type Accessor, type Setter } from 'solid-js';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { Select } from '../../foundation/uiKit/fields';
import { EmptyState, SectionHeader } from '../../foundation/uiKit/layout';
import { fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { chapterTitle, offeredPresets, searchArticles } from './articleSearch';
import type { FineArticle, FineCatalogue } from './fineCatalogue';
import { fineTotal, formatEuros, parseFineText, type FineItem } from './fineText';
import { MasterDetail } from './MasterDetail';
import type { MdtSampleStore } from './mdtSampleStore';
import { DetailRow, ListEntry, MockBadge, SearchField } from './mdtParts';

const RECIPIENT_LIMIT = 6;

// A blank field is no amount; anything else is read as a number, and what is not one stays unresolved.
const manualAmount = (text: string | undefined) =>
  text === undefined || text.trim() === '' ? undefined : Number(text);

export function FineSection(props: {
  narrow: boolean;
  store: MdtSampleStore;
  catalogue: FineCatalogue;
  officerName: string;
  /** The citizen the fine is for; the people section fills it in too. */
  recipientId: Accessor<string | null>;
  setRecipientId: Setter<string | null>;
  /** Set when the member may view records: the recipient's record opens once the fine is issued. */
  openRecord?: (citizenId: string) => void;
}) {
  const { t } = useI18n();
  const [recipientSearch, setRecipientSearch] = createSignal('');
  const [chapter, setChapter] = createSignal<number | null>(null);
  const [articleSearch, setArticleSearch] = createSignal('');
  const [charged, setCharged] = createSignal<readonly FineArticle[]>([]);
  const [manualTexts, setManualTexts] = createSignal<Readonly<Record<number, string>>>({});
  const [pane, setPane] = createSignal<'catalogue' | 'draft'>('catalogue');

  const recipient = () => {
    const id = props.recipientId();
    return id === null ? undefined : props.store.citizenById(id);
  };
  const results = () => searchArticles(props.catalogue, chapter(), articleSearch());
  const presets = () => offeredPresets(props.catalogue);
  const isCharged = (article: FineArticle) => charged().some((entry) => entry.id === article.id);
  const items = (): FineItem[] =>
    charged().map((article) => ({ article, manual: manualAmount(manualTexts()[article.id]) }));
  const totals = () => fineTotal(items());
  const canSubmit = () =>
    recipient() !== undefined && charged().length > 0 && totals().unresolved.length === 0;

  const toggle = (article: FineArticle) =>
    setCharged((current) =>
      isCharged(article) ? current.filter((entry) => entry.id !== article.id) : [...current, article],
    );
  const addPreset = (ids: readonly number[]) =>
    setCharged((current) => [
      ...current,
      ...props.catalogue.articles.filter(
        (article) => ids.includes(article.id) && !current.some((entry) => entry.id === article.id),
      ),
    ]);

  function submit() {
    const citizen = recipient();
    if (!citizen || !canSubmit()) return;
    props.store.addFine({
      citizenId: citizen.id,
      articulos: charged().map((article) => article.articulo),
      reason: charged()
        .map((article) => article.descripcion)
        .join(' · '),
      officer: props.officerName,
      date: new Date().toISOString(),
      amount: totals().total,
      paid: false,
    });
    setCharged([]);
    setManualTexts({});
    setRecipientSearch('');
    props.setRecipientId(null);
    setPane('catalogue');
    props.openRecord?.(citizen.id);
  }

  const recipientPart = (
    <div data-mdt-recipient class="flex flex-col gap-2 p-3">
      <div class="flex items-center gap-2 text-sm font-semibold">
        {t('mdt.fine.citizen')}
        <MockBadge />
      </div>
      <Show
        when={recipient()}
        fallback={
          <>
            <SearchField
              label={t('mdt.fine.citizen')}
              placeholder={t('mdt.fine.citizenPlaceholder')}
              value={recipientSearch()}
              onInput={setRecipientSearch}
            />
            <For
              each={props.store.searchCitizens(recipientSearch()).slice(0, RECIPIENT_LIMIT)}
              fallback={<p class="text-sm text-fg-muted">{t('mdt.fine.noCitizens')}</p>}
            >
              {(citizen) => (
                <ListEntry selected={false} onClick={() => props.setRecipientId(citizen.id)}>
                  <span class="flex-1 truncate">{citizen.name}</span>
                  <span class="font-mono text-xs text-fg-muted">{citizen.dni}</span>
                </ListEntry>
              )}
            </For>
          </>
        }
      >
        {(citizen) => (
          <div class="flex items-center justify-between gap-2 rounded-md bg-sky-500/10 px-3 py-2 text-sm">
            <span>
              <span class="font-medium">{citizen().name}</span>{' '}
              <span class="font-mono text-xs text-fg-muted">{citizen().dni}</span>
            </span>
            <SecondaryButton onClick={() => props.setRecipientId(null)}>
              {t('mdt.fine.changeCitizen')}
            </SecondaryButton>
          </div>
        )}
      </Show>
    </div>
  );

  const cataloguePart = (
    <div data-mdt-catalogue class="flex min-h-0 flex-col gap-2 p-3">
      <Select
        label={t('mdt.fine.allChapters')}
        value={chapter() === null ? '' : String(chapter())}
        onChange={(value) => setChapter(value === '' ? null : Number(value))}
      >
        <option value="">{t('mdt.fine.allChapters')}</option>
        <For each={props.catalogue.chapters}>
          {(entry) => (
            <option value={String(entry.n)}>
              {entry.n}. {chapterTitle(entry)}
            </option>
          )}
        </For>
      </Select>
      <SearchField
        label={t('mdt.fine.searchPlaceholder')}
        placeholder={t('mdt.fine.searchPlaceholder')}
        value={articleSearch()}
        onInput={setArticleSearch}
      />
      <Show when={presets().length > 0}>
        <SectionHeader>{t('mdt.fine.presets')}</SectionHeader>
        <div class="flex flex-wrap gap-1.5">
          <For each={presets()}>
            {(preset) => (
              <SecondaryButton class="normal-case" onClick={() => addPreset(preset.ids)}>
                {preset.titulo}
              </SecondaryButton>
            )}
          </For>
        </div>
      </Show>
      <For each={results().groups} fallback={<EmptyState title={t('mdt.fine.noArticles')} />}>
        {(group) => (
          <div data-mdt-chapter={group.chapter.n}>
            <SectionHeader>{chapterTitle(group.chapter)}</SectionHeader>
            <For each={group.articles}>
              {(article) => (
                <ListEntry selected={isCharged(article)} onClick={() => toggle(article)}>
                  <span class="shrink-0 font-mono text-xs">{article.articulo}</span>
                  <span class="min-w-0 flex-1">
                    <span class="block">{article.descripcion}</span>
                    <span class="block text-xs text-fg-muted">
                      {article.multa}
                      <Show when={parseFineText(article.multa).needsManual}>
                        <span class="ml-2 rounded bg-sky-500/15 px-1.5 py-0.5 font-semibold text-link">
                          {t('mdt.fine.manualTag')}
                        </span>
                      </Show>
                    </span>
                  </span>
                </ListEntry>
              )}
            </For>
          </div>
        )}
      </For>
      <Show when={results().shown < results().total}>
        <p class="text-xs text-fg-muted">
          {t('mdt.fine.moreResults', { shown: results().shown, total: results().total })}
        </p>
      </Show>
    </div>
  );

  const draftPart = (
    <div data-mdt-draft class="flex flex-col gap-3">
      <SectionHeader count={charged().length}>{t('mdt.fine.charges')}</SectionHeader>
      <For each={charged()} fallback={<p class="text-sm text-fg-muted">{t('mdt.fine.noCharges')}</p>}>
        {(article) => (
          <div data-mdt-charge={article.articulo} class="flex items-center gap-2 text-sm">
            <span class="shrink-0 font-mono text-xs">{article.articulo}</span>
            <span class="min-w-0 flex-1">{article.descripcion}</span>
            <Show when={parseFineText(article.multa).needsManual} fallback={<span>{article.multa}</span>}>
              <input
                type="number"
                min="0"
                aria-label={`${article.articulo} · ${t('mdt.fine.manualTag')}`}
                placeholder={article.multa}
                value={manualTexts()[article.id] ?? ''}
                onInput={(event) => {
                  const value = event.currentTarget.value;
                  setManualTexts((current) => ({ ...current, [article.id]: value }));
                }}
                class={`${fieldClass} w-32`}
              />
            </Show>
            <SecondaryButton danger onClick={() => toggle(article)}>
              {t('mdt.fine.remove')}
            </SecondaryButton>
          </div>
        )}
      </For>
      <div data-mdt-totals class="rounded-lg border border-fg/10 p-3">
        <DetailRow label={t('mdt.fine.subtotal')} value={formatEuros(totals().subtotal)} />
        <Show when={totals().percent !== 0}>
          <DetailRow label={t('mdt.fine.reduction')} value={`${totals().percent}%`} />
        </Show>
        <DetailRow label={t('mdt.fine.total')} value={formatEuros(totals().total)} />
        <Show when={totals().extras.length > 0}>
          <DetailRow label={t('mdt.fine.extras')} value={totals().extras.join(' · ')} />
        </Show>
      </div>
      <Show when={totals().unresolved.length > 0}>
        <p class="text-sm text-warn">
          {t('mdt.fine.blockedAmounts', {
            articles: totals()
              .unresolved.map((article) => article.articulo)
              .join(', '),
          })}
        </p>
      </Show>
      <Show when={recipient() === undefined}>
        <p class="text-sm text-warn">{t('mdt.fine.blockedCitizen')}</p>
      </Show>
      <Button class="self-end" disabled={!canSubmit()} onClick={submit}>
        {t('mdt.fine.submit')}
      </Button>
    </div>
  );

  return (
    <MasterDetail
      narrow={props.narrow}
      list={
        <>
          {recipientPart}
          {cataloguePart}
        </>
      }
      detail={draftPart}
      detailOpen={pane() === 'draft'}
      onBack={() => setPane('catalogue')}
      tabs={{
        list: t('mdt.fine.paneCatalogue'),
        detail: t('mdt.fine.paneDraft', { count: charged().length }),
        onOpenDetail: () => setPane('draft'),
      }}
    />
  );
}
