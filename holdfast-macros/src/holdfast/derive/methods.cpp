#include "holdfast/derive/methods.hpp"

#include <optional>

#include "holdfast/derive/context.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

using syntax::Span;
using syntax::Template;
using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// The signature of `project_replace`. Its own tokens point at the argument, so that what
// the compiler says about the signature (`project_replace` takes and returns `Self` by
// value: every field must be `Sized`) points at the `project_replace` argument. They
// resolve at the call site, as the body does: `self` is hygienic, and an argument written
// through a `macro_rules!` fragment has the hygiene of the macro's caller, where the
// body's `self` would name no parameter.
TokenStream replace_signature(const Context& cx, Span replace_span,
                              const syntax::TokenTree& replacement,
                              const syntax::Syntax& orig_ty_generics) {
  static const Template kHead(R"(
      fn project_replace(
          self: _holdfast::__private::Pin<&mut Self>,
          #replacement: Self,
      ) ->
  )");
  const TokenStream head = kHead.at(replace_span, {{"replacement", replacement}});
  static const Template kSignature("#vis #head #owned_name #orig_ty_generics");
  return kSignature({{"vis", cx.projected.vis},
                     {"head", head},
                     {"owned_name", cx.projected.owned_name},
                     {"orig_ty_generics", orig_ty_generics}});
}

}  // namespace

TokenStream make_proj_impl(const Context& cx, TokenSpan project_check, TokenSpan project_body,
                           TokenSpan project_ref_body, TokenSpan project_replace_body) {
  const syntax::SplitGenerics& orig = cx.source.split;
  const syntax::SplitGenerics& proj = cx.projected.split;
  const bool is_enum = cx.kind == TypeKind::Enum;

  // SAFETY of `project` and `project_ref`: `get_unchecked_mut` hands out the `&mut` of a
  // pinned value; the body only destructures it, never moves the value. A `#[pin]` field
  // is then wrapped with `Pin::new_unchecked`, which is sound because the field is
  // structurally pinned: no generated code moves it or hands out `&mut` to it (the
  // projections give only `Pin<&mut Field>`), the type is `Unpin` only when every pinned
  // field is (the Unpin items), a user `Drop` that could move it is refused (the drop
  // guard), and it lies at a stable, aligned address (packed layouts are refused). The
  // other fields are not structurally pinned, so plain references to them are fine.
  // Every method's body binds the field bindings (see binding_shields).
  const TokenStream& bindings = cx.names.bindings();
  const TokenStream shields = binding_shields(cx, bindings);
  TokenStream project;
  if (!is_enum || cx.project_name_given) {
    // A struct's `project` also holds the packed-layout check (see packed.hpp), whose
    // closure parameter is one more local.
    TokenStream project_locals = bindings;
    if (!project_check.empty()) project_locals.push_back(cx.names.packed_this);
    static const Template kProject(R"(
        #[allow(dead_code)]
        #[inline]
        #vis fn project<#lifetime>(
            self: _holdfast::__private::Pin<&#lifetime mut Self>,
        ) -> #mut_name #proj_ty_generics {
            #shields
            #project_check
            unsafe { #project_body }
        }
    )");
    project = kProject({{"vis", cx.projected.vis},
                        {"shields", binding_shields(cx, project_locals)},
                        {"project_check", project_check},
                        {"lifetime", cx.projected.lifetime},
                        {"mut_name", cx.projected.mut_name},
                        {"proj_ty_generics", proj.type_generics},
                        {"project_body", project_body}});
  }
  TokenStream project_ref;
  if (!is_enum || cx.project_ref_name_given) {
    static const Template kProjectRef(R"(
        #[allow(dead_code)]
        #[inline]
        #vis fn project_ref<#lifetime>(
            self: _holdfast::__private::Pin<&#lifetime Self>,
        ) -> #ref_name #proj_ty_generics {
            #shields
            unsafe { #project_ref_body }
        }
    )");
    project_ref = kProjectRef({{"vis", cx.projected.vis},
                               {"shields", shields},
                               {"lifetime", cx.projected.lifetime},
                               {"ref_name", cx.projected.ref_name},
                               {"proj_ty_generics", proj.type_generics},
                               {"project_ref_body", project_ref_body}});
  }
  // SAFETY of `project_replace`: `#self_ptr` comes from the `&mut` of the pinned value,
  // so it is valid and aligned for the whole call, and nothing else uses the value
  // meanwhile. The body (see proj_own_body) moves every unpinned field out exactly once
  // (`ptr::read`) and drops every pinned field in place exactly once, without moving it,
  // which is what the pin contract allows for a pinned value that is being replaced. Only
  // then, also when a drop panics, the overwrite guard (declared first, so dropped last)
  // writes the replacement over the now dead contents without dropping them.
  TokenStream project_replace;
  const std::optional<Span> replace_span = cx.project_replace.span();
  if (replace_span && (!is_enum || cx.project_replace.ident())) {
    // At the argument, as the signature's other tokens.
    const Span at_argument = Span::call_site().located_at(*replace_span);
    const syntax::TokenTree replacement =
        syntax::TokenTree::ident(cx.names.replacement.text(), at_argument);
    const TokenStream sig = replace_signature(cx, at_argument, replacement, orig.type_generics);
    static const Template kProjectReplace(R"(
        #[allow(dead_code)]
        #[inline]
        #sig {
            #shields
            unsafe {
                let #self_ptr: *mut Self = _holdfast::__private::Pin::get_unchecked_mut(self);
                let #guard = _holdfast::__private::UnsafeOverwriteGuard::new(
                    #self_ptr,
                    #replacement,
                );
                #project_replace_body
            }
        }
    )");
    TokenStream replace_locals = bindings;
    for (const syntax::TokenTree* local : {&cx.names.self_ptr, &cx.names.guard, &cx.names.result}) {
      replace_locals.push_back(*local);
    }
    project_replace = kProjectReplace({{"sig", sig},
                                       {"shields", binding_shields(cx, replace_locals)},
                                       {"self_ptr", cx.names.self_ptr},
                                       {"guard", cx.names.guard},
                                       {"replacement", replacement},
                                       {"project_replace_body", project_replace_body}});
  }
  static const Template kImpl(R"(
      impl #impl_generics #orig_ident #ty_generics #where_clause {
          #project
          #project_ref
      }
  )");
  TokenStream out = kImpl({{"impl_generics", orig.impl_generics},
                           {"orig_ident", cx.source.ident},
                           {"ty_generics", orig.type_generics},
                           {"where_clause", orig.where_clause},
                           {"project", project},
                           {"project_ref", project_ref}});
  if (project_replace.empty()) return out;
  // The parameter's pattern is resolved outside the method's body, so its shield stands
  // around the method's impl, in a block of its own: there it shadows nothing of the
  // user's code but what the impl's header repeats (the item's bounds and where clause),
  // not the field types of the projection types and the `Unpin` condition around it.
  static const Template kReplaceImpl(R"(
      const _: () = {
          #shields
          impl #impl_generics #orig_ident #ty_generics #where_clause {
              #project_replace
          }
      };
  )");
  kReplaceImpl.into(out, {{"shields", binding_shields(cx, TokenStream{cx.names.replacement})},
                          {"impl_generics", orig.impl_generics},
                          {"orig_ident", cx.source.ident},
                          {"ty_generics", orig.type_generics},
                          {"where_clause", orig.where_clause},
                          {"project_replace", project_replace}});
  return out;
}

TokenStream proj_own_body(const Context& cx, const syntax::TokenTree* variant,
                          const TokenStream* owned_init, TokenSpan pinned_bindings) {
  static const Template kVariantPath("#owned_name::#variant");
  const TokenStream owned_path =
      variant ? kVariantPath({{"owned_name", cx.projected.owned_name}, {"variant", *variant}})
              : TokenStream{cx.projected.owned_name};
  const TokenStream no_fields;
  // The guards are declared last pinned field first, so that they drop (and drop their
  // fields) in declaration order. Should one of these drops panic, the guards not yet
  // dropped still drop their fields while unwinding.
  TokenStream last_first;
  for (std::size_t i = pinned_bindings.size(); i-- > 0;) last_first.push_back(pinned_bindings[i]);
  // SAFETY: each binding is the `&mut` of one pinned field of the old value, which is
  // dropped by this guard alone and never used again: the owned projection holds only a
  // marker for it, and the overwrite guard writes over it without dropping it.
  static const Template kReplaceBody(R"(
      let #result = #owned_path #fields;
      {
          #(let #guard = _holdfast::__private::UnsafeDropInPlaceGuard::new(#pinned_binding);)*
      }
      #result
  )");
  return kReplaceBody({{"result", cx.names.result},
                       {"guard", cx.names.guard},
                       {"owned_path", owned_path},
                       {"fields", owned_init ? *owned_init : no_fields},
                       {"pinned_binding", syntax::each_token(last_first)}});
}

}  // namespace holdfast::derive
